// <-- CLI SHELL MODE -->
// <-- NO CHECK REF -->
// The toolbox as Scilab's own tools see it: ATOMS reads its DESCRIPTION,
// the help jar maps the user functions and the 34 gateway functions, the
// standard files are there, the macros are a library whose helpers are
// private, head_comments shows the calling sequence, and a second load
// warns of nothing.
exec(fullfile(string(ptseqlib)(1), "..", "tests", "ptseq_checks.sce"), -1);
toolbox = fullpath(fullfile(ptseq_tests_dir, ".."));

// ATOMS' own reader, from its internal library.
load("SCI/modules/atoms/macros/atoms_internals/lib");
ierr = execstr("description = atomsDESCRIPTIONread(fullfile(toolbox, ""DESCRIPTION""))", "errcatch");
ptseq_check(ierr == 0, "ATOMS reads DESCRIPTION: " + strcat(lasterror(%t), " "));
if ierr == 0 then
    entry = description.packages.ptseq("0.1.0");
    ptseq_check_equal(entry.License, "MIT", "the license named");
    ptseq_check_equal(entry.Depends, "", "no dependency");
    ptseq_check_equal(entry.Toolbox, "ptseq", "the toolbox named");
end

// The help chapter the loader registered, and the ids help() looks up.
global %helps
chapter = find(%helps(:, 2) == "ptseq");
ptseq_check(size(chapter, "*") == 1, "one help chapter ptseq: " + strcat(%helps(:, 2), ", "));
if size(chapter, "*") == 1 then
    jar = fullfile(%helps(chapter, 1), "scilab_en_US_help.jar");
    ptseq_check(isfile(jar), jar + " exists");
    map = strcat(unix_g("unzip -p """ + jar + """ ""*/jhelpmap.jhm"""), " ");
    names = ["ptseq_new" "ptseq_next" "ptseq_list" "ptseq_gateway" "_ptseq_sobolfnext" "_ptseq_niedfisstart" ..
             "ptseq_scale" "ptseq_normal" "ptseq_discrepancy" "ptseq_brownian"];
    for name = names
        ptseq_check(strindex(map, "target=""" + name + """") <> [], "help finds " + name);
    end
end

// The standard toolbox files.
for file = ["builder.sce" "cleaner.sce" "unloader.sce" "license.txt" "changelog.txt" "macros/buildmacros.sce"]
    ptseq_check(isfile(fullfile(toolbox, file)), file + " exists");
end
ptseq_check(grep(mgetl(fullfile(toolbox, "license.txt")), "MIT License") <> [], "license.txt is the MIT license");

// The macros: a library whose helpers are private to the functions.
ptseq_check_equal(typeof(ptseqlib), "library", "ptseqlib is a library");
[members, path] = libraryinfo("ptseqlib");
ptseq_check(and(members(:)' <> "") & members(grep(members, "ptseq_arg")) == [], "no ptseq_arg_* in the library: " + strcat(members, " "));
for name = ["ptseq_arg_real" "ptseq_arg_integer" "ptseq_arg_rethrow" "check_integer" "value_text"]
    ptseq_check(~exists(name), name + " is not visible");
end
for name = ["ptseq_new" "ptseq_seek" "ptseq_get" "ptseq_free" "ptseq_points" "ptseq_list" ..
            "ptseq_scale" "ptseq_normal" "ptseq_discrepancy" "ptseq_brownian"]
    ptseq_check(or(members == name), name + " is in the library");
    ptseq_check(isfile(fullfile(path, name + ".bin")), name + ".bin compiled");
end
// The draw in a loop is one call of the gateway, not a macro around one.
ptseq_check_equal(typeof(ptseq_next), "fptr", "ptseq_next is a built-in function");
ptseq_check(~or(members == "ptseq_next"), "no ptseq_next macro in the library");
[ierr, console] = ptseq_console("head_comments(""ptseq_new"")");
ptseq_check(ierr == 0 & grep(console, "g = ptseq_new(kind, dim, name, value, ...)") <> [], ..
    "head_comments shows the calling sequence: " + strcat(console, " | "));

// Loading again warns of nothing.
[ierr, console] = ptseq_console("exec(ptseq_loader, -1)");
ptseq_check(ierr == 0 & grep(console, "edefin") == [], "a second load warns of nothing: " + strcat(console, " | "));

// The ptseq_new page on reverse Halton's bases says what the library does.
page = mgetl(fullfile(toolbox, "help", "en_US", "ptseq_new.xml"));
line = page(grep(page, "revhalton: "));
ptseq_check(size(line, "*") == 1 & grep(line, "a base 0 is refused") <> [], "the page: " + strcat(line, " "));
ptseq_check_error("ptseq_result = ptseq_new(""revhalton"", 2, ""bases"", [0 3])", 999, "ptseq_new: ...", "revhalton base 0");
