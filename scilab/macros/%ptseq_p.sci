// Displays a generator: its kind, dimension, parameters and next index.
function %ptseq_p(g)
    kinds = ["sobol" "halton" "revhalton" "faure" "niederreiter"];
    try
        kind = kinds(_ptseq_objget(g.id, "kind"));
    catch
        lasterror(%t);
        mprintf("  ptseq generator %d (freed)\n", g.id);
        return
    end
    dim = _ptseq_objget(g.id, "dim");
    mprintf("  ptseq generator %d: %s in %d dimension(s)\n", g.id, kind, dim);
    select kind
    case "sobol" then
        fields = "table";
    case "halton" then
        fields = ["bases" "seeds" "leaps"];
    case "revhalton" then
        fields = "bases";
    case "faure" then
        fields = "base";
    else
        fields = ["base" "skip"];
    end
    for field = fields
        mprintf("  %s: %s\n", field, strcat(msprintf("%.0f\n", _ptseq_objget(g.id, field)'), " "));
    end
    seed = _ptseq_objget(g.id, "scramble");
    if isempty(seed) then
        mprintf("  scramble: none\n");
    else
        mprintf("  scramble: seed %.0f\n", seed);
    end
    mprintf("  next index: %.0f\n", _ptseq_objget(g.id, "index"));
endfunction
