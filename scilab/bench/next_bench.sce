// Times one call of ptseq_next(g, 1) in a loop of 1e4 calls (a 40-dimension
// Sobol generator), next to the gateway's _ptseq_objnext and Scilab's own
// rand(1, 40), in microseconds per call (best of a few runs).
// Run after loading the toolbox, or set ptseq_loader to a loader first.
if ~exists("ptseq_next") then
    if ~exists("ptseq_loader") then
        ptseq_loader = fullfile(get_absolute_file_path("next_bench.sce"), "..", "loader.sce");
    end
    exec(ptseq_loader, -1);
end

calls = 1e4;
repeats = 5;
g = ptseq_new("sobol", 40);
id = g.id;

function best = per_call(instruction, calls, repeats)
    best = %inf;
    for r = 1:repeats
        tic();
        execstr("for k = 1:" + string(calls) + ", " + instruction + " end");
        best = min(best, toc() / calls);
    end
endfunction

t_next = per_call("x = ptseq_next(g, 1);", calls, repeats);
t_leap = per_call("x = ptseq_next(g, 1, 0);", calls, repeats);
t_gateway = per_call("x = _ptseq_objnext(id, 1, 0);", calls, repeats);
t_rand = per_call("x = rand(1, 40);", calls, repeats);
ptseq_free(g);

mprintf("%d calls of one 40-dimension point, best of %d runs, microseconds per call\n", calls, repeats);
mprintf("  ptseq_next(g, 1):        %6.2f\n", t_next * 1e6);
mprintf("  ptseq_next(g, 1, 0):     %6.2f\n", t_leap * 1e6);
mprintf("  _ptseq_objnext(id, 1, 0): %5.2f\n", t_gateway * 1e6);
mprintf("  rand(1, 40):             %6.2f\n", t_rand * 1e6);
