#pragma once
// The overview "Übersicht", the start view: key figures of the assessment, the risk bands,
// deadlines, key figures of R24, norm tiles, chapter progress and the open mandatory items.
// Every figure is computed from the state when the view is drawn.
#include <array>
#include <string>
#include <vector>

#include "state/state.hpp"

namespace meridal {

class Core;
class Router;
struct RegisterDef;

// One deadline as the overview shows it (from the deadline scanner's list).
struct DashFrist {
    std::string regNr;        // register number, "BIA" or "DOC"
    std::string eintrag, bezeichnung;
    std::string datum;        // "DD.MM.YYYY"
    std::string stKey;        // "overdue", "soon", "later"
};
// The deadline list of the "Fristen" tab, sorted by date.
std::vector<DashFrist> dashFristen(Core& core);

// Fulfilled and assessable controls per norm (ISO/IEC 27001, ISO 22301, ISO/IEC 42001,
// DSGVO Art. 32 TOM), from the norm mappings.
struct NormFigure {
    const char* label;
    int erfuellt = 0, bewertbar = 0;
};
std::array<NormFigure, 4> dashNormFigures(Core& core);

// Colour of a progress bar at p %: green at 100, amber from 50, blue above 0, else grey.
std::string_view progressColor(int p);

// The register the key-figure widget reads: the first whose name names key figures, else R24.
const RegisterDef* kpiRegister();
enum class KpiClass { Wirksam, Unwirksam, Offen };
KpiClass kpiClass(std::string_view bewertung);

std::string dashTopRisksHTML(State& s);
std::string dashTopFristenHTML(const std::vector<DashFrist>& fristen);
std::string kpiDashWidgetHTML(State& s);

class DashboardView {
public:
    explicit DashboardView(Core& core) : core_(core) {}

    std::string renderDashboard();
    // To the key-figure register, then to the first of its rows holding `id`.
    void kpiJumpToRow(const std::string& id);
    void registerRoutes(Router& r);

private:
    std::string statusCardHtml();
    std::string fulfilmentCardHtml();
    std::string readinessCardHtml();
    std::string actionTilesHtml();
    std::string riskCardHtml();
    std::string fristenCardHtml();
    std::string normCardHtml();
    std::string chapterCardHtml();
    std::string openMandatoryHtml();

    Core& core_;
};

}  // namespace meridal
