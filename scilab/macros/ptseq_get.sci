function value = ptseq_get(g, name)
    // What a generator is and where it stands
    //
    // Calling Sequence
    //   value = ptseq_get(g, name)
    //
    // name is "kind" (a string), "dim", "index" (of the next point),
    // "index_max" (the last drawable), "scrambled" (a boolean), "seed" (0
    // when not scrambled), "parameters" (the names of the kind's
    // parameters, a string row) or a parameter by name: a real row when it
    // holds integers, else a string.
    fname = "ptseq_get";
    if argn(2) <> 2 then
        error(msprintf("%s: Wrong number of input arguments: %d expected.", fname, 2), 77);
    end
    if typeof(g) <> "ptseq" then
        error(msprintf("%s: Wrong type for input argument #%d: A ptseq generator expected.", fname, 1), 999);
    end
    if type(name) <> 10 then
        error(msprintf("%s: Wrong type for input argument #%d: A string expected.", fname, 2), 999);
    end
    if size(name, "*") <> 1 then
        error(msprintf("%s: Wrong size for input argument #%d: A single string expected.", fname, 2), 999);
    end
    try
        value = _ptseq_objget(g.id, name);
    catch
        [message, number] = lasterror(%t);
        message(1) = strsubst(message(1), "/^_ptseq_obj[a-z]+:/", fname + ":", "r");
        error(message, number);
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
            value = parameter_value(ascii(value));
        end
    end
endfunction

// A parameter's text as a real row when it is a list of integers
// ("2,3,5"), else the text itself (a file name).
function value = parameter_value(text)
    value = text;
    if isempty(regexp(text, "/^-?[0-9]+(,-?[0-9]+)*$/")) then
        return
    end
    value = strtod(strsplit(text, ","))';
endfunction
