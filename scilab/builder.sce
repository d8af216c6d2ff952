// Builds the toolbox in place, as ATOMS does: compiles the macros
// (macros/buildmacros.sce) and, where Scilab has its Java help tools, the
// help jar (jar/scilab_en_US_help.jar). The libraries come from the CMake
// build (see README.md); etc/ptseq.start finds them.
ptseq_builder_dir = get_absolute_file_path("builder.sce");
exec(fullfile(ptseq_builder_dir, "macros", "buildmacros.sce"), -1);
if usejava("jvm") then
    tbx_build_help("ptseq", fullfile(ptseq_builder_dir, "help", "en_US"));
end
clear ptseq_builder_dir;
