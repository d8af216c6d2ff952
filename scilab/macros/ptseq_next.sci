function x = ptseq_next(g, n, leap)
    // The next n points of a generator, one per row
    //
    // Calling Sequence
    //   x = ptseq_next(g, n)
    //   x = ptseq_next(g, n, leap)
    //
    // leap points are left out between two (default 0, consecutive points);
    // g moves on by n * (1 + leap). A draw whose last point would pass the
    // last index is refused, and g stays where it was.

    // The gateway checks every argument, so a good call costs one gateway
    // call (nargin, a variable, is cheaper than argn, a call); the argument
    // that failed is named only after a refusal.
    try
        if nargin == 2 then
            x = _ptseq_objnext(g.id, n);
        else
            x = _ptseq_objnext(g.id, n, leap);
        end
    catch
        [message, number] = lasterror(%t);
        fname = "ptseq_next";
        if nargin < 3 then
            leap = 0;
        end
        if nargin < 2 then
            error(msprintf("%s: Wrong number of input arguments: %d to %d expected.", fname, 2, 3), 77);
        end
        if typeof(g) <> "ptseq" then
            error(msprintf("%s: Wrong type for input argument #%d: A ptseq generator expected.", fname, 1), 999);
        end
        check_integer(fname, n, 2, 0, 2147483647);
        check_integer(fname, leap, 3, 0, 2^53);
        message(1) = strsubst(message(1), "/^_ptseq_obj[a-z]+:/", fname + ":", "r");
        error(message, number);
    end
endfunction

// A real scalar holding an integer in [low, high].
function check_integer(fname, value, pos, low, high)
    if type(value) <> 1 | ndims(value) > 2 | ~isreal(value) then
        error(msprintf("%s: Wrong type for input argument #%d: A real scalar expected.", fname, pos), 999);
    end
    if size(value, "*") <> 1 then
        error(msprintf("%s: Wrong size for input argument #%d: A real scalar expected.", fname, pos), 999);
    end
    if ~(value >= low & value <= high & floor(value) == value) then
        error(msprintf("%s: Wrong value for input argument #%d: An integer in [%.0f, %.0f] expected.", ..
            fname, pos, low, high), 999);
    end
endfunction
