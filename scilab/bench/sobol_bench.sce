// Times drawing 1e6 x 40 Sobol points through the gateway function and
// through a generator object (ptseq_next, the 30-bit values), and as many
// Halton points through the gateway, next to
// Scilab's own rand(1e6, 40) and zeros(1e6, 40), in nanoseconds per
// coordinate (best of a few runs), all in one session.
// Run after loading the toolbox, or set ptseq_loader to a loader first.
if ~exists("_ptseq_sobolfnext") then
    if ~exists("ptseq_loader") then
        ptseq_loader = fullfile(get_absolute_file_path("sobol_bench.sce"), "..", "loader.sce");
    end
    exec(ptseq_loader, -1);
end

n = 1e6;
dim = 40;
repeats = 5;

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
_ptseq_haltonfstart(dim, zeros(1, dim), zeros(1, dim));
t_halton = best_time("h = _ptseq_haltonfnext(1, n, 0);", repeats);
_ptseq_haltonfstop();
g = ptseq_new("sobol", dim);
t_next = best_time("ptseq_seek(g, 1); z = ptseq_next(g, n);", repeats);
ptseq_free(g);
t_rand = best_time("y = rand(n, dim);", repeats);
t_zeros = best_time("w = zeros(n, dim);", repeats);

coordinates = n * dim;
mprintf("%d x %d points, best of %d runs\n", n, dim, repeats);
mprintf("  _ptseq_sobolfnext: %8.3f s  %7.2f ns per coordinate\n", t_sobol, t_sobol / coordinates * 1e9);
mprintf("  ptseq_next:        %8.3f s  %7.2f ns per coordinate\n", t_next, t_next / coordinates * 1e9);
mprintf("  _ptseq_haltonfnext:%8.3f s  %7.2f ns per coordinate\n", t_halton, t_halton / coordinates * 1e9);
mprintf("  rand:              %8.3f s  %7.2f ns per coordinate\n", t_rand, t_rand / coordinates * 1e9);
mprintf("  zeros:             %8.3f s  %7.2f ns per coordinate\n", t_zeros, t_zeros / coordinates * 1e9);
mprintf("  rand / ptseq_next: %.1f times\n", t_rand / t_next);
mprintf("  rand / _ptseq_sobolfnext: %.1f times, zeros / _ptseq_sobolfnext: %.2f times\n", t_rand / t_sobol, t_zeros / t_sobol);
mprintf("  rand / _ptseq_haltonfnext: %.1f times\n", t_rand / t_halton);

// The cost of one call of ptseq_next for one point.
exec(fullfile(get_absolute_file_path("sobol_bench.sce"), "next_bench.sce"), -1);
