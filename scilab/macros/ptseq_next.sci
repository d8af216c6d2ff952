// x = ptseq_next(g, n): the next n points of g, one per row; g moves on by n.
function x = ptseq_next(g, n)
    fname = "ptseq_next";
    [lhs, rhs] = argn(0);
    if rhs <> 2 then
        error(msprintf("%s: Wrong number of input arguments: %d expected.", fname, 2), 77);
    end
    ptseq_arg_generator(fname, g, 1);
    n = ptseq_arg_integer(fname, n, 2, 0, 2147483647);
    try
        x = _ptseq_objnext(g.id, n);
    catch
        ptseq_arg_rethrow(fname);
    end
endfunction
