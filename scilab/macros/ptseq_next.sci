// x = ptseq_next(g, n [, leap]): the next n points of g, one per row, leap
// points left out between two (default 0, consecutive points); g moves on
// by n * (1 + leap). A draw whose last point would pass the last index is
// refused, and g stays where it was.
function x = ptseq_next(g, n, leap)
    fname = "ptseq_next";
    [lhs, rhs] = argn(0);
    if rhs < 2 | rhs > 3 then
        error(msprintf("%s: Wrong number of input arguments: %d to %d expected.", fname, 2, 3), 77);
    end
    ptseq_arg_generator(fname, g, 1);
    n = ptseq_arg_integer(fname, n, 2, 0, 2147483647);
    if rhs < 3 then
        leap = 0;
    end
    leap = ptseq_arg_integer(fname, leap, 3, 0, ptseq_arg_exact_max());
    try
        x = _ptseq_objnext(g.id, n, leap);
    catch
        ptseq_arg_rethrow(fname);
    end
endfunction
