function ptseq_free(g)
    // Releases a generator, or every live generator of the session
    //
    // Calling Sequence
    //   ptseq_free(g)
    //   ptseq_free("all")
    //
    // Using a freed generator afterwards is an error, never a crash.
    // ptseq_free("all") releases the generators dropped without a free
    // too: ptseq_list() shows them.
    fname = "ptseq_free";
    if argn(2) <> 1 then
        error(msprintf("%s: Wrong number of input arguments: %d expected.", fname, 1), 77);
    end
    if typeof(g) == "string" then
        if size(g, "*") <> 1 | g <> "all" then
            error(msprintf("%s: Wrong value for input argument #%d: A ptseq generator or ""all"" expected.", fname, 1), 999);
        end
        live = _ptseq_objlist();
        for k = 1:size(live, 1)
            _ptseq_objfree(live(k, 1:2));
        end
        return
    end
    if typeof(g) <> "ptseq" then
        error(msprintf("%s: Wrong type for input argument #%d: A ptseq generator expected.", fname, 1), 999);
    end
    try
        _ptseq_objfree(g.id);
    catch
        [message, number] = lasterror(%t);
        message(1) = strsubst(message(1), "/^_ptseq_obj[a-z]+:/", fname + ":", "r");
        error(message, number);
    end
endfunction
