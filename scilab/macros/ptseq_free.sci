// ptseq_free(g): releases g; using it afterwards is an error.
function ptseq_free(g)
    fname = "ptseq_free";
    [lhs, rhs] = argn(0);
    if rhs <> 1 then
        error(msprintf("%s: Wrong number of input arguments: %d expected.", fname, 1), 77);
    end
    ptseq_arg_generator(fname, g, 1);
    try
        _ptseq_objfree(g.id);
    catch
        ptseq_arg_rethrow(fname);
    end
endfunction
