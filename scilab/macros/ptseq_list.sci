function live = ptseq_list()
    // The live generators of this session
    //
    // Calling Sequence
    //   live = ptseq_list()
    //
    // A struct whose fields are columns, one row per live generator in the
    // order they were made: "generator" (a list of the generators),
    // "kind", "dim", "index" (of the next point) and "memory" (the bytes
    // the library took to make it). Generators dropped without
    // ptseq_free are listed too; ptseq_free("all") releases them all.
    if argn(2) <> 0 then
        error(msprintf("%s: Wrong number of input arguments: %d expected.", "ptseq_list", 0), 77);
    end
    rows = _ptseq_objlist();
    generators = list();
    kinds = [];
    for k = 1:size(rows, 1)
        generators(k) = mlist(["ptseq", "id"], rows(k, 1:2));
        kinds = [kinds; ascii(_ptseq_objget(rows(k, 1:2), "kind"))];
    end
    live = struct("kind", kinds, "dim", rows(:, 3), "index", rows(:, 4), "memory", rows(:, 5));
    live.generator = generators;
endfunction
