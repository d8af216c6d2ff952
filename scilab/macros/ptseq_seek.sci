// ptseq_seek(g, index): the next point g gives is the one of that index, a
// number up to 2^53 or, beyond, a string of its decimal digits. The index
// one past the last is the end: drawing there is refused, seeking back works.
function ptseq_seek(g, index)
    fname = "ptseq_seek";
    [lhs, rhs] = argn(0);
    if rhs <> 2 then
        error(msprintf("%s: Wrong number of input arguments: %d expected.", fname, 2), 77);
    end
    ptseq_arg_generator(fname, g, 1);
    index = ptseq_arg_index(fname, index, 2);
    try
        _ptseq_objseek(g.id, index);
    catch
        ptseq_arg_rethrow(fname);
    end
endfunction
