// Times drawing 1e6 x 40 Sobol points through the gateway next to Scilab's
// own rand(1e6, 40), in nanoseconds per coordinate (best of a few runs).
// Run after loading the toolbox, or set ptseq_loader to a loader first.
if ~exists("_ptseq_sobolfnext") then
    if ~exists("ptseq_loader") then
        ptseq_loader = fullfile(get_absolute_file_path("sobol_bench.sce"), "..", "loader.sce");
    end
    exec(ptseq_loader, -1);
end

n = 1e6;
dim = 40;
repeats = 3;

function best = best_time(instruction, repeats)
    best = %inf;
    for r = 1:repeats
        tic();
        execstr(instruction);
        best = min(best, toc());
    end
endfunction

_ptseq_sobolfstart(dim);
t_sobol = best_time("x = _ptseq_sobolfnext(1, n, 0);", repeats);
_ptseq_sobolfstop();
t_rand = best_time("y = rand(n, dim);", repeats);

coordinates = n * dim;
mprintf("%d x %d points, best of %d runs\n", n, dim, repeats);
mprintf("  _ptseq_sobolfnext: %8.3f s  %7.2f ns per coordinate\n", t_sobol, t_sobol / coordinates * 1e9);
mprintf("  rand:              %8.3f s  %7.2f ns per coordinate\n", t_rand, t_rand / coordinates * 1e9);
