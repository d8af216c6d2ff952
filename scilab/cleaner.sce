// Removes what builder.sce made: the compiled macros and the help.
ptseq_cleaner_dir = get_absolute_file_path("cleaner.sce");
ptseq_made = [findfiles(fullfile(ptseq_cleaner_dir, "macros"), "*.bin"); "lib"; "names"];
for ptseq_k = 1:size(ptseq_made, "*")
    mdelete(fullfile(ptseq_cleaner_dir, "macros", ptseq_made(ptseq_k)));
end
mdelete(fullfile(ptseq_cleaner_dir, "help", "en_US", "master_help.xml"));
rmdir(fullfile(ptseq_cleaner_dir, "help", "en_US", "scilab_en_US_help"), "s");
rmdir(fullfile(ptseq_cleaner_dir, "jar"), "s");
clear ptseq_cleaner_dir ptseq_made ptseq_k;
