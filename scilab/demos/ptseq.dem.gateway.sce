// The ptseq demos, as demo_gui lists them.
function subdemolist = ptseq_demos()
    demopath = get_absolute_file_path("ptseq.dem.gateway.sce");
    subdemolist = ["First points of the five generators", "first_points.sce"; ..
        "Independent generator objects", "objects.dem.sce"];
    subdemolist(:, 2) = demopath + subdemolist(:, 2);
endfunction
subdemolist = ptseq_demos();
clear ptseq_demos;
