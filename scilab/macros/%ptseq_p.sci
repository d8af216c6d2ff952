function %ptseq_p(g)
    // Displays a generator: its kind, dimension, parameters, scrambling
    // seed and index, all as the library reports them.
    try
        kind = ptseq_get(g, "kind");
    catch
        lasterror(%t);
        mprintf("  ptseq generator %d (freed)\n", g.id(1));
        return
    end
    mprintf("  ptseq generator %d: %s in %d dimension(s)\n", g.id(1), kind, ptseq_get(g, "dim"));
    for name = ptseq_get(g, "parameters")
        value = ptseq_get(g, name);
        if type(value) == 1 then
            value = strcat(msprintf("%.0f\n", value'), " ");
        end
        mprintf("  %s: %s\n", name, value);
    end
    if ptseq_get(g, "scrambled") then
        mprintf("  seed: %.0f\n", ptseq_get(g, "seed"));
    else
        mprintf("  seed: none\n");
    end
    // Indices past 2^53 have no exact double: the last one shows only below.
    last = ptseq_get(g, "index_max");
    if last <= 2^53 then
        mprintf("  index: %.0f (last index %.0f)\n", ptseq_get(g, "index"), last);
    else
        mprintf("  index: %.0f\n", ptseq_get(g, "index"));
    end
endfunction
