function d = ptseq_discrepancy(x, method)
    // The discrepancy of a point set, one point per row
    //
    // Calling Sequence
    //   d = ptseq_discrepancy(x)
    //   d = ptseq_discrepancy(x, method)
    //
    // method: "CD" (centered, the default), "WD" (wrap-around), "MD"
    // (mixture), "SD" (symmetric) or "L2-star"; the first four squared and
    // the L2-star its root, as SciPy's qmc.discrepancy gives them. The
    // points lie in [0, 1]; there is at least one.
    fname = "ptseq_discrepancy";
    if argn(2) < 1 | argn(2) > 2 then
        error(msprintf("%s: Wrong number of input arguments: %d to %d expected.", fname, 1, 2), 77);
    end
    if argn(2) < 2 then
        method = "CD";
    end
    if type(x) <> 1 | ~isreal(x) | ndims(x) > 2 then
        error(msprintf("%s: Wrong type for input argument #%d: A real matrix expected.", fname, 1), 999);
    end
    if type(method) <> 10 | size(method, "*") <> 1 then
        error(msprintf("%s: Wrong type for input argument #%d: A single string expected.", fname, 2), 999);
    end
    methods = ["CD" "WD" "MD" "SD" "L2-star"];
    if ~or(method == methods) then
        error(msprintf("%s: Wrong value for input argument #%d: Must be in the set {%s}.", fname, 2, ..
            strcat("""" + methods + """", ", ")), 999);
    end
    try
        d = _ptseq_discrepancy(x, method);
    catch
        [message, number] = lasterror(%t);
        message(1) = strsubst(message(1), "/^_ptseq_[a-z]+:/", fname + ":", "r");
        error(message, number);
    end
endfunction
