// Compiles the user-level functions of this folder into the library
// ptseqlib (the files lib and names, and one .bin per function), which
// etc/ptseq.start loads with lib().
genlib("ptseqlib", get_absolute_file_path("buildmacros.sce"), %t, %f);
