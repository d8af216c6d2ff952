// Draws the first points of the five generators and prints them.
// Run after loading the toolbox (exec loader.sce), or set ptseq_loader to a
// loader first and this demo runs it.
if ~exists("_ptseq_haltonfnext") then
    if ~exists("ptseq_loader") then
        ptseq_loader = fullfile(get_absolute_file_path("first_points.sce"), "..", "loader.sce");
    end
    exec(ptseq_loader, -1);
end

n = 8;

_ptseq_sobolfstart(3);
mprintf("Sobol, dimension 3, seeds 0 to %d:\n", n - 1);
disp(_ptseq_sobolfnext(0, n, 0));
_ptseq_sobolfstop();

_ptseq_haltonfstart(3, [2 3 5], [0 0 0]);
mprintf("Halton, bases 2, 3, 5, indices 0 to %d:\n", n - 1);
disp(_ptseq_haltonfnext(0, n, 0));
_ptseq_haltonfstop();

_ptseq_revhaltfstart(3, [2 3 5]);
mprintf("Reverse Halton, bases 2, 3, 5, indices 0 to %d:\n", n - 1);
disp(_ptseq_revhaltfnext(0, n, 0));
_ptseq_revhaltfstop();

_ptseq_faurefstart(3);
mprintf("Faure, dimension 3, base %d, seeds 0 to %d:\n", _ptseq_faurefbaseget(), n - 1);
disp(_ptseq_faurefnext(0, n, 0));
_ptseq_faurefstop();

arithmetic = fullfile(TMPDIR, "gfarit.txt");
polynomials = fullfile(TMPDIR, "gfplys.txt");
_ptseq_niedfstart(3, 2, 0, arithmetic, polynomials, 1);
mprintf("Niederreiter, dimension 3, base 2, the first %d points:\n", n);
disp(_ptseq_niedfnext(n, 0));
_ptseq_niedfstop();
