function y = ptseq_scale(x, lower, upper)
    // Points scaled to a box, one point per row
    //
    // Calling Sequence
    //   y = ptseq_scale(x, lower, upper)
    //
    // Coordinate j of every point (row) of x goes from [0, 1] to
    // [lower(j), upper(j)]: y(i, j) = lower(j) + x(i, j) * (upper(j) - lower(j)).
    // lower and upper are 1 x d rows, d the column count of x.
    fname = "ptseq_scale";
    if argn(2) <> 3 then
        error(msprintf("%s: Wrong number of input arguments: %d expected.", fname, 3), 77);
    end
    // The shapes are checked here, where the arguments have their names;
    // the values (finite bounds, lower <= upper) by the library.
    check_real(fname, x, 1);
    check_real(fname, lower, 2);
    check_real(fname, upper, 3);
    d = size(lower, 2);
    if ~isempty(x) then
        d = size(x, 2);
    end
    check_row(fname, lower, 2, d);
    check_row(fname, upper, 3, d);
    try
        y = _ptseq_scale(x, lower, upper);
    catch
        [message, number] = lasterror(%t);
        message(1) = strsubst(message(1), "/^_ptseq_[a-z]+:/", fname + ":", "r");
        error(message, number);
    end
endfunction

function check_real(fname, value, pos)
    if type(value) <> 1 | ~isreal(value) | ndims(value) > 2 then
        error(msprintf("%s: Wrong type for input argument #%d: A real matrix expected.", fname, pos), 999);
    end
endfunction

// A 1 x d row ([] for d = 0).
function check_row(fname, value, pos, d)
    if ~and(size(value) == [1 d]) & ~(d == 0 & isempty(value)) then
        error(msprintf("%s: Wrong size for input argument #%d: A 1 x %d row expected.", fname, pos, d), 999);
    end
endfunction
