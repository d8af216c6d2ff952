// g = ptseq_new(kind, dim, name, value, ...): a new generator object.
function g = ptseq_new(kind, dim, varargin)
    fname = "ptseq_new";
    [lhs, rhs] = argn(0);
    if rhs < 2 then
        error(msprintf("%s: Wrong number of input arguments: at least %d expected.", fname, 2), 77);
    end
    kinds = ["sobol" "halton" "revhalton" "faure" "niederreiter"];
    kind = ptseq_arg_choice(fname, kind, 1, kinds);
    dim = ptseq_arg_integer(fname, dim, 2, 1, 2147483647);
    if modulo(size(varargin), 2) <> 0 then
        error(msprintf("%s: Wrong number of input arguments: the options come in name, value pairs.", fname), 77);
    end
    // The options each kind takes.
    select kind
    case "sobol" then
        names = ["index" "table" "scramble"];
    case "halton" then
        names = ["bases" "seeds" "leaps" "index" "scramble"];
    case "revhalton" then
        names = ["bases" "index" "scramble"];
    case "faure" then
        names = ["base" "index" "scramble"];
    else
        names = ["base" "skip" "index" "scramble"];
    end
    exact = ptseq_arg_exact_max();
    bases = []; seeds = []; leaps = []; base = []; skip = []; index = []; table = []; seed = [];
    given = [];
    for k = 1:2:size(varargin)
        pos = k + 2;
        name = varargin(k);
        if type(name) <> 10 | size(name, "*") <> 1 then
            error(msprintf("%s: Wrong type for input argument #%d: An option name expected.", fname, pos), 999);
        end
        if ~or(name == names) then
            error(msprintf("%s: Wrong value for input argument #%d: %s generators take the options {%s}.", ..
                fname, pos, kind, strcat("""" + names + """", ", ")), 999);
        end
        if or(name == given) then
            error(msprintf("%s: Wrong value for input argument #%d: The option ""%s"" is given twice.", ..
                fname, pos, name), 999);
        end
        given = [given name];
        value = varargin(k + 1);
        select name
        case "bases" then
            bases = ptseq_arg_integer_row(fname, value, pos + 1, dim, -2147483648, 2147483647);
        case "seeds" then
            seeds = ptseq_arg_integer_row(fname, value, pos + 1, dim, 0, exact);
        case "leaps" then
            leaps = ptseq_arg_integer_row(fname, value, pos + 1, dim, 0, exact);
        case "base" then
            base = ptseq_arg_integer(fname, value, pos + 1, -2147483648, 2147483647);
        case "skip" then
            skip = ptseq_arg_integer(fname, value, pos + 1, 0, exact);
        case "index" then
            index = ptseq_arg_integer(fname, value, pos + 1, 0, exact);
        case "table" then
            table = evstr(ptseq_arg_choice(fname, value, pos + 1, ["2003" "2008"]));
        case "scramble" then
            seed = ptseq_arg_integer(fname, value, pos + 1, 0, exact);
        end
    end
    try
        id = _ptseq_objnew(kind, dim, bases, seeds, leaps, base, skip, index, table, seed);
    catch
        ptseq_arg_rethrow(fname);
    end
    g = mlist(["ptseq", "id"], id);
endfunction
