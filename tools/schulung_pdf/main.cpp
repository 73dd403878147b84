// Writes the training document as a standalone HTML page for the build's PDF print:
// meridal_schulung_doc --css <training.css> --out <file.html>
#include <chrono>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "emergency/schulung.hpp"
#include "shell/dates.hpp"

int main(int argc, char** argv) {
    std::string cssPath, outPath;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string a = argv[i];
        if (a == "--css") cssPath = argv[i + 1];
        else if (a == "--out") outPath = argv[i + 1];
    }
    if (cssPath.empty() || outPath.empty()) {
        std::cerr << "usage: meridal_schulung_doc --css <training.css> --out <file.html>\n";
        return 2;
    }
    std::ifstream css(cssPath, std::ios::binary);
    if (!css) {
        std::cerr << "cannot read " << cssPath << "\n";
        return 1;
    }
    std::stringstream styles;
    styles << css.rdbuf();

    meridal::State s;
    s.root = meridal::initialState();
    const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    // No report exists in a file: report links are left out, the others name where the evidence lives.
    const std::string body = meridal::schulungHtmlContentHTML(s, meridal::fmtDateDE(meridal::civilFromEpochMs(now)), {});

    std::ofstream out(outPath, std::ios::binary | std::ios::trunc);
    out << "<!DOCTYPE html>\n<html lang=\"de\"><head><meta charset=\"utf-8\"><title>NIS-2-Schulung für Geschäftsführung "
           "&amp; Verantwortliche</title>\n<style>\n@page { size: A4; margin: 16mm 15mm 16mm; }\n"
           "body { margin: 0; font-family: \"Noto Sans\", \"DejaVu Sans\", sans-serif; }\n"
        << styles.str() << "\n</style></head><body>\n"
        << body << "\n</body></html>\n";
    out.close();
    if (!out) {
        std::cerr << "cannot write " << outPath << "\n";
        return 1;
    }
    return 0;
}
