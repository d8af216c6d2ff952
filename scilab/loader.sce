// Loads the ptseq toolbox from this source tree: the libraries of the build
// directory named by PTSEQ_BUILD_DIR, else of build/ beside this folder
// (etc/ptseq.start tells the rules). A build tree's own loader is
// <build>/scilab/loader.sce, and an installed toolbox's is
// <prefix>/share/ptseq/scilab/loader.sce.
exec(fullfile(get_absolute_file_path("loader.sce"), "etc", "ptseq.start"), -1);
