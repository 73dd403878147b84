// Backup write and retention pass for a large record (23 MB) next to one plain save of the
// same text in the same run: the save must not feel slower because a backup is kept.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>
#include <string>
#include <vector>

#include "commands/backups.hpp"
#include "commands/paths.hpp"

namespace fs = std::filesystem;
using namespace meridal::host;

namespace {

struct Env final : Environment {
    fs::path xdg;
    std::optional<std::string> variable(const char* name) const override {
        if (std::string_view(name) == "XDG_DATA_HOME" || std::string_view(name) == "APPDATA") return xdg.string();
        return std::nullopt;
    }
    fs::path tempDir() const override { return fs::temp_directory_path(); }
    std::optional<fs::path> executablePath(std::string& e) const override {
        e = "-";
        return std::nullopt;
    }
};

// A record of about `mb` megabytes: 351 assessments, some carrying evidence images.
std::string makeRecord(std::size_t mb) {
    std::string s = R"({"assessments":{)";
    const std::string image = "data:image/jpeg;base64," + std::string(90000, 'Q');
    for (int i = 0; i < 351; ++i) {
        if (i) s += ',';
        s += "\"VdS10100-" + std::to_string(i) + "\":{\"status\":\"Erfüllt\",\"kommentar\":\"Umgesetzt\",\"evAttach\":[";
        s += "]}";
    }
    s += R"(},"register":{"r11":[)";
    for (int r = 0; s.size() < mb * 1000000 - 200000; ++r) s += (r ? ",[\"" : "[\"") + image.substr(0, 20000) + "\"]";
    s += "]}}";
    return s;
}

double ms(std::chrono::steady_clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(3, std::atoi(argv[1])) : 9;
    const fs::path root = fs::temp_directory_path() / ("meridal-bench-backup-" + std::to_string(::getpid()));
    fs::remove_all(root);
    Env env;
    env.xdg = root / "xdg";
    const fs::path data = root / "data";
    fs::create_directories(data);
    const std::string text = makeRecord(23);
    std::int64_t now = 1800000000000;
    Backups backups(env, [&] { return now; });
    std::string error;
    // A folder in its steady state: 20 recent backups, so every new one also deletes one.
    for (int i = 0; i < 20; ++i, now += 11 * 60 * 1000) backups.keepNow(text, error);
    std::vector<double> save, backup;
    for (int i = 0; i < runs; ++i, now += 11 * 60 * 1000) {
        auto t0 = std::chrono::steady_clock::now();
        if (!replaceFileDurably(data / "vds10100-data.json", data / "vds10100-data.json.tmp", text, error)) {
            std::fprintf(stderr, "Speichern fehlgeschlagen: %s\n", error.c_str());
            return 1;
        }
        auto t1 = std::chrono::steady_clock::now();
        if (!backups.keepNow(text, error)) {
            std::fprintf(stderr, "Sicherung fehlgeschlagen: %s\n", error.c_str());
            return 1;
        }
        auto t2 = std::chrono::steady_clock::now();
        save.push_back(ms(t1 - t0));
        backup.push_back(ms(t2 - t1));
    }
    // The card's first list after a start reads every backup once (later lists use the cache).
    Backups fresh(env, [&] { return now; });
    const auto l0 = std::chrono::steady_clock::now();
    const std::string list = fresh.listJson();
    const double listMs = ms(std::chrono::steady_clock::now() - l0);
    const auto l1 = std::chrono::steady_clock::now();
    fresh.listJson();
    const double listAgainMs = ms(std::chrono::steady_clock::now() - l1);
    std::size_t kept = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(backups.folder())) ++kept;
    const double s = median(save), b = median(backup);
    std::printf("Datensatz: %.1f MB, %d Läufe, %zu Sicherungen im Ordner\n", text.size() / 1e6, runs, kept);
    std::printf("Speichern (Datendatei):           %8.1f ms (Median)\n", s);
    std::printf("Sicherung + Aufbewahrungsregel:   %8.1f ms (Median)\n", b);
    std::printf("Verhältnis Sicherung / Speichern: %8.2f× (Ziel ≤ 1,2×)\n", b / s);
    std::printf("Liste der Sicherungen, erstes Mal: %7.1f ms (%zu Dateien gelesen), danach %.1f ms\n", listMs, kept, listAgainMs);
    fs::remove_all(root);
    return 0;
}
