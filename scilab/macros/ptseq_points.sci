// x = ptseq_points(kind, n, dim, name, value, ...): the first n points of a
// generator made with the same options, which is released again.
function x = ptseq_points(kind, n, dim, varargin)
    fname = "ptseq_points";
    [lhs, rhs] = argn(0);
    if rhs < 3 then
        error(msprintf("%s: Wrong number of input arguments: at least %d expected.", fname, 3), 77);
    end
    n = ptseq_arg_integer(fname, n, 2, 0, 2147483647);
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
