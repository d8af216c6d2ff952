// <-- CLI SHELL MODE -->
// <-- NO CHECK REF -->
// Wrong input of every kind to every host function: each call ends with a
// Scilab error of the gateway's numbers and yields no value; Scilab goes on.
exec(fullfile(string(ptseqlib)(1), "..", "tests", "ptseq_checks.sce"), -1);
names = ["_ptseq_startup" "_ptseq_shutdown" "_ptseq_sobolfnext" "_ptseq_sobolfstart" ..
    "_ptseq_sobolfstop" "_ptseq_sobolfdimget" "_ptseq_sobolfisstart" "_ptseq_haltonfnext" ..
    "_ptseq_haltonfstart" "_ptseq_haltonfstop" "_ptseq_haltonfdimget" "_ptseq_haltonfbaseget" ..
    "_ptseq_haltonfseedget" "_ptseq_haltonfleapget" "_ptseq_haltonfisstart" "_ptseq_faurefbaseget" ..
    "_ptseq_faurefnext" "_ptseq_faurefstart" "_ptseq_faurefstop" "_ptseq_faurefisstart" ..
    "_ptseq_faurefdimget" "_ptseq_revhaltfnext" "_ptseq_revhaltfstart" "_ptseq_revhaltfstop" ..
    "_ptseq_revhaltfbaseget" "_ptseq_revhaltfdimget" "_ptseq_revhaltfisstart" "_ptseq_niedfnext" ..
    "_ptseq_niedfstart" "_ptseq_niedfstop" "_ptseq_niedfbaseget" "_ptseq_niedfdimget" ..
    "_ptseq_niedfskipget" "_ptseq_niedfisstart"];
// Argument lists that no host function accepts.
wrong = ["""a""" "%t" "int8(1)" "list(1)" "1 + %i" "%nan" "-%inf" "[1 2; 3 4]" "sparse(1)" ..
    "%s" "[]" "1, 2, 3, 4, 5, 6, 7" """a"", ""b"", ""c"", ""d"", ""e"", ""f""" ..
    "2, 2, 0, 1, 2, 1" "%nan, %nan, %nan"];
gateway_errors = [77 204 999 112];
for name = names
    for arguments = wrong
        call = "ptseq_result = " + name + "(" + arguments + ")";
        ierr = execstr(call, "errcatch");
        lasterror(%t);
        ptseq_check(or(ierr == gateway_errors) & ~exists("ptseq_result", "l"), call);
    end
end

// A result whose element count exceeds Scilab's int sizes is refused, not
// allocated short: 3 x 1431655766 wraps to 2 in 32-bit arithmetic.
_ptseq_sobolfstart(3);
ptseq_check_error("ptseq_result = _ptseq_sobolfnext(0, 1431655766, 0)", 112, ..
    "_ptseq_sobolfnext: No more memory.\n", "oversized result");
ptseq_check_error("ptseq_result = _ptseq_sobolfnext(0, 2147483647, 0)", 112, ..
    "_ptseq_sobolfnext: No more memory.\n", "largest point count");
_ptseq_sobolfstop();

// A call refused after its result was made keeps nothing: each of these
// Niederreiter draws writes the 2^20 points of its result (8 MB) and is
// refused at the wrap, so 50 of them would hold 400 MB if the results were
// kept.
function kb = ptseq_resident_kb()
    status = mgetl("/proc/self/status");
    line = status(grep(status, "VmRSS:"));
    kb = evstr(strsubst(strsubst(line, "VmRSS:", ""), "kB", ""));
endfunction
wrap_arithmetic = fullfile(TMPDIR, "robustness_gfarit.txt");
wrap_polynomials = fullfile(TMPDIR, "robustness_gfplys.txt");
resident_kb = ptseq_resident_kb();
wrap_refusals = 0;
for k = 1:50
    _ptseq_niedfstart(1, 2, 0, wrap_arithmetic, wrap_polynomials, 1);
    if execstr("ptseq_result = _ptseq_niedfnext(2^20 + 1, 0);", "errcatch") == 999 then
        wrap_refusals = wrap_refusals + 1;
    end
    lasterror(%t);
    _ptseq_niedfstop();
end
ptseq_check_equal(wrap_refusals, 50, "every draw across the wrap is refused");
ptseq_check(ptseq_resident_kb() - resident_kb < 100000, "refused draws hold no memory: " + ..
    string(ptseq_resident_kb() - resident_kb) + " kB more");
