function g = ptseq_new(kind, dim, varargin)
    // A new generator object of any kind
    //
    // Calling Sequence
    //   g = ptseq_new(kind, dim)
    //   g = ptseq_new(kind, dim, name, value, ...)
    //
    // kind is "sobol", "halton", "revhalton", "faure" or "niederreiter".
    // The names are the kind's parameters ("table", "bits", "bases",
    // "offsets", "steps", "base", "arithmetic_file", "polynomial_file")
    // and, for every kind, "index" (of the first point) and "seed" (of the
    // scrambling). The library checks the kind, the dimension and the
    // values, and says what is wrong in one sentence, after the argument
    // it refuses: "Wrong value for input argument #4 ("base"): ...".
    fname = "ptseq_new";
    if argn(2) < 2 then
        error(msprintf("%s: Wrong number of input arguments: at least %d expected.", fname, 2), 77);
    end
    check_string(fname, kind, 1);
    check_integer(fname, dim, 2, -2147483648, 2147483647);
    if modulo(size(varargin), 2) <> 0 then
        error(msprintf("%s: Wrong number of input arguments: the parameters come in name, value pairs.", fname), 77);
    end
    names = [];
    values = [];
    for k = 1:2:size(varargin)
        pos = k + 2;
        name = varargin(k);
        if type(name) <> 10 | size(name, "*") <> 1 then
            error(msprintf("%s: Wrong type for input argument #%d: A parameter name expected.", fname, pos), 999);
        end
        names = [names name];
        values = [values value_text(fname, varargin(k + 1), pos + 1)];
    end
    try
        id = _ptseq_objnew(kind, dim, names, values);
    catch
        [message, number] = lasterror(%t);
        message(1) = strsubst(message(1), "/^_ptseq_obj[a-z]+:/", fname + ":", "r");
        message(1) = value_argument(message(1), names);
        error(message, number);
    end
    g = mlist(["ptseq", "id"], id);
endfunction

// The gateway names the row of values argument #4 ("name"); here the value
// of the k-th name is argument 2 + 2 k. A name not given (a parameter the
// library asks for) keeps the sentence alone.
function message = value_argument(message, names)
    pattern = "/ argument #4 \(""([a-z_]+)""\)/";
    [first, last, match, found] = regexp(message, pattern);
    if isempty(found) then
        return
    end
    k = find(names == found(1));
    if isempty(k) then
        message = strsubst(message, "/Wrong value for input argument #4 \(""[a-z_]+""\): /", "", "r");
    else
        message = strsubst(message, " argument #4 (", msprintf(" argument #%d (", 2 + 2 * k(1)));
    end
endfunction

// value must be a real double matrix of at most two dimensions: no integer
// type, boolean, string, complex number or hypermatrix.
function check_real(fname, value, pos, what)
    if type(value) <> 1 | ndims(value) > 2 | ~isreal(value) then
        error(msprintf("%s: Wrong type for input argument #%d: %s expected.", fname, pos, what), 999);
    end
endfunction

// A real scalar holding an integer in [low, high].
function check_integer(fname, value, pos, low, high)
    check_real(fname, value, pos, "A real scalar");
    if size(value, "*") <> 1 then
        error(msprintf("%s: Wrong size for input argument #%d: A real scalar expected.", fname, pos), 999);
    end
    if ~(value >= low & value <= high & floor(value) == value) then
        error(msprintf("%s: Wrong value for input argument #%d: An integer in [%.0f, %.0f] expected.", ..
            fname, pos, low, high), 999);
    end
endfunction

// A 1 x 1 string.
function check_string(fname, value, pos)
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
function text = value_text(fname, value, pos)
    if type(value) == 10 then
        check_string(fname, value, pos);
        text = value;
        return
    end
    check_real(fname, value, pos, "A string or a real row vector");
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
