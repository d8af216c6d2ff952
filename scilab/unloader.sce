// Unloads the ptseq toolbox (see etc/ptseq.quit).
exec(fullfile(get_absolute_file_path("unloader.sce"), "etc", "ptseq.quit"), -1);
