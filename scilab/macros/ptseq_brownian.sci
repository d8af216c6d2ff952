function w = ptseq_brownian(g, n, times, construction)
    // Brownian paths from the next n points of a generator, one path per row
    //
    // Calling Sequence
    //   w = ptseq_brownian(g, n, times)
    //   w = ptseq_brownian(g, n, times, construction)
    //
    // times is a 1 x S row 0 < t_1 < ... < t_S, S the dimension of g; row
    // i of w holds W(t_1) ... W(t_S) of path i. construction: "standard"
    // (the default, the sum of the increments), "bridge" (W(t_S) first,
    // then midpoints) or "pca" (the principal components of min(t_i, t_j),
    // largest first). g moves on by n; a refused call leaves it where it
    // was.
    fname = "ptseq_brownian";
    if argn(2) < 3 | argn(2) > 4 then
        error(msprintf("%s: Wrong number of input arguments: %d to %d expected.", fname, 3, 4), 77);
    end
    if argn(2) < 4 then
        construction = "standard";
    end
    if typeof(g) <> "ptseq" then
        error(msprintf("%s: Wrong type for input argument #%d: A ptseq generator expected.", fname, 1), 999);
    end
    check_integer(fname, n, 2, 0, 2147483647);
    if type(times) <> 1 | ~isreal(times) | ndims(times) > 2 then
        error(msprintf("%s: Wrong type for input argument #%d: A real row expected.", fname, 3), 999);
    end
    if type(construction) <> 10 | size(construction, "*") <> 1 then
        error(msprintf("%s: Wrong type for input argument #%d: A single string expected.", fname, 4), 999);
    end
    constructions = ["standard" "bridge" "pca"];
    if ~or(construction == constructions) then
        error(msprintf("%s: Wrong value for input argument #%d: Must be in the set {%s}.", fname, 4, ..
            strcat("""" + constructions + """", ", ")), 999);
    end
    // The library checks the generator, the times' values and the draw's
    // range before it draws; the shape of times is named here.
    try
        d = _ptseq_objget(g.id, "dim");
        if ~and(size(times) == [1 d]) then
            error(msprintf("%s: Wrong size for input argument #%d: A 1 x %d row expected.", fname, 3, d), 999);
        end
        w = _ptseq_brownian(g.id, n, times, construction);
    catch
        [message, number] = lasterror(%t);
        message(1) = strsubst(message(1), "/^_ptseq_[a-z]+:/", fname + ":", "r");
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
