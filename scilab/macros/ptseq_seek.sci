function ptseq_seek(g, index)
    // Positions a generator at an index
    //
    // Calling Sequence
    //   ptseq_seek(g, index)
    //
    // The next point g gives is the one of that index, a number up to 2^53
    // or, beyond, a string of its decimal digits. The index one past the
    // last is the end: drawing there is refused, seeking back works.
    fname = "ptseq_seek";
    if argn(2) <> 2 then
        error(msprintf("%s: Wrong number of input arguments: %d expected.", fname, 2), 77);
    end
    if typeof(g) <> "ptseq" then
        error(msprintf("%s: Wrong type for input argument #%d: A ptseq generator expected.", fname, 1), 999);
    end
    if type(index) == 10 then
        if size(index, "*") <> 1 then
            error(msprintf("%s: Wrong size for input argument #%d: A single string expected.", fname, 2), 999);
        end
    elseif type(index) <> 1 | ~isreal(index) | size(index, "*") <> 1 then
        error(msprintf("%s: Wrong type for input argument #%d: A real scalar expected.", fname, 2), 999);
    elseif ~(index >= 0 & index <= 2^53 & floor(index) == index) then
        error(msprintf("%s: Wrong value for input argument #%d: An integer in [%.0f, %.0f] expected.", ..
            fname, 2, 0, 2^53), 999);
    end
    try
        _ptseq_objseek(g.id, index);
    catch
        [message, number] = lasterror(%t);
        message(1) = strsubst(message(1), "/^_ptseq_obj[a-z]+:/", fname + ":", "r");
        error(message, number);
    end
endfunction
