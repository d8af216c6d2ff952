function x = ptseq_points(kind, n, dim, varargin)
    // The first n points of a generator, in one call
    //
    // Calling Sequence
    //   x = ptseq_points(kind, n, dim)
    //   x = ptseq_points(kind, n, dim, name, value, ...)
    //
    // The generator is made as ptseq_new(kind, dim, name, value, ...)
    // makes it, drawn from and released again.
    fname = "ptseq_points";
    if argn(2) < 3 then
        error(msprintf("%s: Wrong number of input arguments: at least %d expected.", fname, 3), 77);
    end
    if type(n) <> 1 | ~isreal(n) | ndims(n) > 2 then
        error(msprintf("%s: Wrong type for input argument #%d: A real scalar expected.", fname, 2), 999);
    end
    if size(n, "*") <> 1 then
        error(msprintf("%s: Wrong size for input argument #%d: A real scalar expected.", fname, 2), 999);
    end
    if ~(n >= 0 & n <= 2147483647 & floor(n) == n) then
        error(msprintf("%s: Wrong value for input argument #%d: An integer in [%.0f, %.0f] expected.", ..
            fname, 2, 0, 2147483647), 999);
    end
    // ptseq_new numbers kind and dim 1 and 2: its messages are renumbered.
    try
        g = ptseq_new(kind, dim, varargin(:));
    catch
        [message, number] = lasterror(%t);
        [first, last, found, digits] = regexp(message(1), "/^ptseq_new: .* argument #([0-9]+)/");
        if ~isempty(digits) then
            position = strtod(digits(1));
            if position >= 2 then
                position = position + 1;
            end
            message(1) = strsubst(message(1), "/ argument #[0-9]+/", msprintf(" argument #%d", position), "r");
        end
        message(1) = strsubst(message(1), "/^ptseq_new:/", fname + ":", "r");
        error(message, number);
    end
    try
        x = _ptseq_objnext(g.id, n);
    catch
        [message, number] = lasterror(%t);
        _ptseq_objfree(g.id);
        message(1) = strsubst(message(1), "/^_ptseq_obj[a-z]+:/", fname + ":", "r");
        error(message, number);
    end
    _ptseq_objfree(g.id);
endfunction
