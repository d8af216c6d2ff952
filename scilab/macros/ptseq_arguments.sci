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

// A 1 x 1 string.
function value = ptseq_arg_string(fname, value, pos)
    if type(value) <> 10 | ndims(value) > 2 then
        error(msprintf("%s: Wrong type for input argument #%d: A string expected.", fname, pos), 999);
    end
    if size(value, "*") <> 1 then
        error(msprintf("%s: Wrong size for input argument #%d: A single string expected.", fname, pos), 999);
    end
endfunction

// A parameter value as the library reads it: a string as it is, a real row
// as its entries separated by commas ("2,3,5"). Every value that is not an
// integer keeps its digits (2.5 stays "2.5"), so the library refuses it in
// its own words.
function text = ptseq_arg_text(fname, value, pos)
    if type(value) == 10 then
        text = ptseq_arg_string(fname, value, pos);
        return
    end
    ptseq_arg_real(fname, value, pos, "A string or a real row vector");
    if size(value, 1) > 1 then
        error(msprintf("%s: Wrong size for input argument #%d: A string or a real row vector expected.", ..
            fname, pos), 999);
    end
    if isempty(value) then
        text = "";
    else
        text = strcat(msprintf("%.17g\n", value(:)), ",");
    end
endfunction

// An index: a real integer in [0, 2^53], or for larger ones a string of
// decimal digits, which the gateway reads.
function value = ptseq_arg_index(fname, value, pos)
    if type(value) == 10 then
        value = ptseq_arg_string(fname, value, pos);
    else
        value = ptseq_arg_integer(fname, value, pos, 0, ptseq_arg_exact_max());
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
