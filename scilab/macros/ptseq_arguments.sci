// Argument checks shared by the ptseq user-level functions. Each raises a
// Scilab error naming the calling function and the argument, in the words of
// Scilab's own functions, or returns the checked value.

// The largest integer a double holds exactly: the limit of indices and seeds.
function m = ptseq_arg_exact_max()
    m = 2^53;
endfunction

// value must be a real double matrix of at most two dimensions: no integer
// type, boolean, string, complex number or hypermatrix.
function ptseq_arg_real(fname, value, pos, what)
    if type(value) <> 1 | ndims(value) > 2 then
        error(msprintf("%s: Wrong type for input argument #%d: %s expected.", fname, pos, what), 999);
    end
    if ~isreal(value) then
        error(msprintf("%s: Wrong type for input argument #%d: %s expected.", fname, pos, what), 999);
    end
endfunction

// A real scalar holding an integer in [low, high].
function value = ptseq_arg_integer(fname, value, pos, low, high)
    ptseq_arg_real(fname, value, pos, "A real scalar");
    if size(value, "*") <> 1 then
        error(msprintf("%s: Wrong size for input argument #%d: A real scalar expected.", fname, pos), 999);
    end
    if ~(value >= low & value <= high & floor(value) == value) then
        error(msprintf("%s: Wrong value for input argument #%d: An integer in [%.0f, %.0f] expected.", ..
            fname, pos, low, high), 999);
    end
endfunction

// A 1 x n real row of integers in [low, high].
function value = ptseq_arg_integer_row(fname, value, pos, n, low, high)
    ptseq_arg_real(fname, value, pos, "A real row vector");
    if or(size(value) <> [1 n]) then
        error(msprintf("%s: Wrong size for input argument #%d: A 1 x %d row vector expected.", fname, pos, n), 999);
    end
    if ~and(value >= low & value <= high & floor(value) == value) then
        error(msprintf("%s: Wrong value for input argument #%d: Integers in [%.0f, %.0f] expected.", ..
            fname, pos, low, high), 999);
    end
endfunction

// A 1 x 1 string, one of the strings in allowed.
function value = ptseq_arg_choice(fname, value, pos, allowed)
    if type(value) <> 10 | ndims(value) > 2 then
        error(msprintf("%s: Wrong type for input argument #%d: A string expected.", fname, pos), 999);
    end
    if size(value, "*") <> 1 then
        error(msprintf("%s: Wrong size for input argument #%d: A single string expected.", fname, pos), 999);
    end
    if ~or(value == allowed) then
        error(msprintf("%s: Wrong value for input argument #%d: Must be in the set {%s}.", ..
            fname, pos, strcat("""" + allowed + """", ", ")), 999);
    end
endfunction

// A generator made by ptseq_new; whether it is still live the gateway checks.
function ptseq_arg_generator(fname, g, pos)
    if typeof(g) <> "ptseq" then
        error(msprintf("%s: Wrong type for input argument #%d: A ptseq generator expected.", fname, pos), 999);
    end
endfunction

// Raises again the error that a gateway call just raised, under the name of
// the user-level function that made the call.
function ptseq_arg_rethrow(fname)
    [message, number] = lasterror(%t);
    message(1) = strsubst(message(1), "/^_ptseq_obj[a-z]+:/", fname + ":", "r");
    error(message, number);
endfunction

// The loader's error when the libraries are not where it looked.
function ptseq_arg_missing_libraries(files)
    error(msprintf("ptseq: the libraries were not found:\n%s\nBuild the project, or set PTSEQ_BUILD_DIR to its build directory.", ..
        strcat("  " + files, ascii(10))));
endfunction
