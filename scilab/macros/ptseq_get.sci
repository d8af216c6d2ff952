// value = ptseq_get(g, name): what g is and where it stands. "kind" (a
// string), "dim", "index" (of the next point), "index_max" (the last
// drawable), "scrambled" (a boolean), "seed" (0 when not scrambled),
// "parameters" (the names of the kind's parameters, a string row) and each
// parameter by name: a real row when it holds integers, else a string.
function value = ptseq_get(g, name)
    fname = "ptseq_get";
    [lhs, rhs] = argn(0);
    if rhs <> 2 then
        error(msprintf("%s: Wrong number of input arguments: %d expected.", fname, 2), 77);
    end
    ptseq_arg_generator(fname, g, 1);
    name = ptseq_arg_string(fname, name, 2);
    try
        value = _ptseq_objget(g.id, name);
    catch
        ptseq_arg_rethrow(fname);
    end
    // The gateway gives a text as the codes of its bytes.
    select name
    case "scrambled" then
        value = value == 1;
    case "kind" then
        value = ascii(value);
    case "parameters" then
        value = strsplit(ascii(value), ",")';
        if value == "" then
            value = [];
        end
    else
        if ~or(name == ["dim" "index" "index_max" "seed"]) then
            value = ptseq_arg_value(ascii(value));
        end
    end
endfunction

// A parameter's text as a real row when it is a list of integers
// ("2,3,5"), else the text itself (a file name).
function value = ptseq_arg_value(text)
    value = text;
    if isempty(regexp(text, "/^-?[0-9]+(,-?[0-9]+)*$/")) then
        return
    end
    value = strtod(strsplit(text, ","))';
endfunction
