function z = ptseq_normal(x, mean, cov)
    // Normal variates from points in the unit cube, one point per row
    //
    // Calling Sequence
    //   z = ptseq_normal(x)
    //   z = ptseq_normal(x, mean, cov)
    //
    // The standard normal quantile of every coordinate, or the normal
    // distribution with a 1 x d mean row and a d x d covariance (positive
    // semi-definite): z = mean + L * quantiles, cov = L * L'. A coordinate
    // at 0 or 1 (the first point of a net is 0) moves half a cell inside,
    // to 2^-31 or 1 - 2^-31, so every variate is finite.
    fname = "ptseq_normal";
    if argn(2) <> 1 & argn(2) <> 3 then
        error(msprintf("%s: Wrong number of input arguments: %d or %d expected.", fname, 1, 3), 77);
    end
    check_real(fname, x, 1);
    if argn(2) == 3 then
        check_real(fname, mean, 2);
        check_real(fname, cov, 3);
        d = size(mean, 2);
        if ~isempty(x) then
            d = size(x, 2);
        end
        if ~and(size(mean) == [1 d]) then
            error(msprintf("%s: Wrong size for input argument #%d: A 1 x %d row expected.", fname, 2, d), 999);
        end
        if ~and(size(cov) == [d d]) then
            error(msprintf("%s: Wrong size for input argument #%d: A %d x %d matrix expected.", fname, 3, d, d), 999);
        end
    end
    try
        if argn(2) == 1 then
            z = _ptseq_normal(x);
        else
            z = _ptseq_normal(x, mean, cov);
        end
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
