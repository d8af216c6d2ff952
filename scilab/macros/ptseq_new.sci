// g = ptseq_new(kind, dim, name, value, ...): a new generator object. The
// names are the kind's parameters ("table", "bits", "bases", "offsets",
// "steps", "base", "arithmetic_file", "polynomial_file") and, for every
// kind, "index" (of the first point) and "seed" (of the scrambling). The
// library checks the kind, the dimension and the values, and says what is
// wrong in one sentence.
function g = ptseq_new(kind, dim, varargin)
    fname = "ptseq_new";
    [lhs, rhs] = argn(0);
    if rhs < 2 then
        error(msprintf("%s: Wrong number of input arguments: at least %d expected.", fname, 2), 77);
    end
    kind = ptseq_arg_string(fname, kind, 1);
    dim = ptseq_arg_integer(fname, dim, 2, -2147483648, 2147483647);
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
        values = [values ptseq_arg_text(fname, varargin(k + 1), pos + 1)];
    end
    try
        id = _ptseq_objnew(kind, dim, names, values);
    catch
        ptseq_arg_rethrow(fname);
    end
    g = mlist(["ptseq", "id"], id);
endfunction
