// What the user does with a register: cells, rows, CSV, columns, zoom and the central jump.
#include <cstdlib>

#include "registers/view.hpp"
#include "shell/core.hpp"
#include "shell/download.hpp"

namespace meridal {
namespace {

constexpr int kJumpDelayMs = 90;

int regOf(const Event& e) {
    const std::string* v = e.data("reg");
    return v ? std::atoi(v->c_str()) : 0;
}
int rowOf(const Event& e) {
    const std::string* v = e.data("row");
    return v ? std::atoi(v->c_str()) : -1;
}
std::string zoomText(int z) { return std::to_string(z) + "%"; }

}  // namespace

void RegistersView::addRow(int nr) {
    const RegisterDef* reg = registerByNr(nr);
    if (!reg) return;
    getRegRows(core_.state, *reg);
    core_.undo.pushUndo("register", regKey(reg->nr));
    json::array row;
    for (std::size_t i = 0; i < reg->spalten.size(); ++i) row.emplace_back(json::string());
    getRegRows(core_.state, *reg).emplace_back(std::move(row));
    core_.persist.saveState();
    refreshRegTable(nr);
}

void RegistersView::deleteRow(int nr, int row) {
    const RegisterDef* reg = registerByNr(nr);
    if (!reg) return;
    auto& rows = getRegRows(core_.state, *reg);
    if (row < 0 || std::size_t(row) >= rows.size()) return;
    core_.undo.pushUndo("register", regKey(reg->nr));
    getRegRows(core_.state, *reg).erase(getRegRows(core_.state, *reg).begin() + row);
    core_.persist.saveState();
    refreshRegTable(nr);
}

void RegistersView::restoreExamples(int nr) {
    const RegisterDef* reg = registerByNr(nr);
    if (!reg) return;
    ConfirmOptions o;
    o.title = "Beispiel-Daten wiederherstellen?";
    o.message = "Beispiel-Daten für dieses Register wiederherstellen? Ihre eigenen Einträge in DIESEM Register werden "
                "überschrieben und gehen verloren.";
    o.confirmText = "Ja, wiederherstellen";
    o.danger = true;
    core_.frame.uiConfirm(o, [this, nr, reg] {
        getRegRows(core_.state, *reg);
        core_.undo.pushUndo("register", regKey(reg->nr));
        getRegRows(core_.state, *reg) = exampleRows(*reg);
        core_.persist.saveState();
        refreshRegTable(nr);
        core_.frame.toast("Beispiele wiederhergestellt");
    });
}

void RegistersView::exportCsv(int nr) {
    const RegisterDef* reg = registerByNr(nr);
    if (!reg) return;
    downloadFile(core_, registerCsvName(*reg), toCSV(*reg, getRegRows(core_.state, *reg)), "text/csv;charset=utf-8");
    core_.frame.toast("CSV exportiert: Register " + std::to_string(nr));
}

void RegistersView::importCsv(int nr) {
    core_.ports.fileChooser.pick(".csv,text/csv", [this, nr](std::optional<FileChooser::Picked> file) {
        if (file && !file->unreadable) applyImport(nr, file->bytes);
    });
}

void RegistersView::applyImport(int nr, std::string_view bytes) {
    const RegisterDef* reg = registerByNr(nr);
    if (!reg) return;
    RegisterImport imp = importRegisterRows(*reg, bytes);
    if (imp.outcome == RegisterImport::Outcome::Unreadable) {
        core_.frame.toast("CSV-Import fehlgeschlagen");
        return;
    }
    if (imp.outcome == RegisterImport::Outcome::Empty) {
        core_.frame.toast("CSV leer");
        return;
    }
    getRegRows(core_.state, *reg);
    core_.undo.pushUndo("register", regKey(reg->nr));
    const std::size_t n = imp.rows.size();
    getRegRows(core_.state, *reg) = std::move(imp.rows);
    core_.persist.saveState();
    refreshRegTable(nr);
    core_.frame.toast(std::to_string(n) + " Zeile(n) importiert");
}

void RegistersView::setRegZoom(int value) {
    const int z = normRegZoom(value);
    core_.state.settings()["regZoom"] = z;
    core_.persist.saveState();
    core_.ports.dom.setAttr(".reg-list", "style", regFontSize(z));
    core_.ports.dom.setText(".reg-zoom-value", zoomText(z));
    // Row heights follow the font: the tables of the view on screen are laid out again.
    const std::string& view = core_.frame.currentView();
    if (view == "register") showTabRows();
    else if (view == "risiko") for (int nr : {9, 10}) showRows(nr);
    else if (view == "lieferanten") showRows(27);
    for (const char* other : {"register", "risiko", "lieferanten"})
        if (view != other) core_.frame.renderView(other);  // drawn anew when shown

}

void RegistersView::fristJumpToRegister(const std::string& target) {
    if (target == "BIA") return core_.frame.switchTab("bia");
    if (target == "DOC") return core_.frame.switchTab("dokumente");
    int nr = std::atoi(target.c_str());
    if (nr == 1) return core_.frame.switchTab("dokumente");
    nr = mergedRegCarrier(nr);
    core_.frame.switchTab(isRiskRegNr(nr) ? "risiko" : isLieferantRegNr(nr) ? "lieferanten" : "register");
    // R9 and R10 sit in the collapsed raw-data block of the Risiko tab.
    if (isRiskRegNr(nr)) core_.risk.openRawData();
    const std::string card = "#reg-" + std::to_string(nr);
    core_.ports.timers.start("regJump", kJumpDelayMs,
                             [this, card] { core_.ports.dom.scrollIntoView(card, ScrollAlign::Start, true); });
}

void RegistersView::onCellFocus(int nr, int row, std::size_t col) {
    const RegisterDef* reg = registerByNr(nr);
    if (!reg) return;
    const auto& rows = getRegRows(core_.state, *reg);
    visit_ = {nr, row, col, row >= 0 && std::size_t(row) < rows.size() ? regCell(rows[std::size_t(row)], col) : std::string()};
}

void RegistersView::onCellInput(int nr, int row, std::size_t col, const std::string& text) {
    const RegisterDef* reg = registerByNr(nr);
    if (!reg || row < 0) return;
    getRegRows(core_.state, *reg);
    core_.undo.commitEditSnap("register", regKey(reg->nr));
    auto& rows = getRegRows(core_.state, *reg);
    if (std::size_t(row) >= rows.size()) return;
    setRegCell(rows[std::size_t(row)], col, text);
    core_.persist.debounceSave();
}

void RegistersView::onCellBlur(int nr, int row, std::size_t col, const std::string& text) {
    const RegisterDef* reg = registerByNr(nr);
    if (!reg || row < 0) return;
    auto& rows = getRegRows(core_.state, *reg);
    if (std::size_t(row) >= rows.size()) return;
    setRegCell(rows[std::size_t(row)], col, text);
    const bool sameVisit = visit_.nr == nr && visit_.row == row && visit_.col == col;
    if (sameVisit && visit_.before != text) {
        const std::string heading = col < reg->spalten.size() && !reg->spalten[col].empty()
                                        ? std::string(reg->spalten[col])
                                        : "Spalte " + std::to_string(col + 1);
        core_.audit.audit("Register R" + std::to_string(nr), "Zelle geändert",
                          "Zeile " + std::to_string(row + 1) + " · " + Audit::auditDelta(heading, visit_.before, text));
    }
    visit_ = {};
    core_.persist.saveState();
    core_.ports.dom.setRow("regrows-" + std::to_string(nr), std::size_t(row), rowHtml(*reg, getColOrder(core_.state, *reg), rows[std::size_t(row)]));
}

void RegistersView::clearColDrag() {
    if (colDrag_) {
        const std::string card = "#reg-" + std::to_string(colDrag_->nr);
        core_.ports.dom.setClass(card + " .reg-th", "dragging", false);
        core_.ports.dom.setClass(card + " .reg-th", "drop-target", false);
    }
    colDrag_.reset();
    dropTarget_.clear();
}

void RegistersView::moveColumn(int nr, std::size_t from, std::size_t to) {
    const RegisterDef* reg = registerByNr(nr);
    if (!reg || from == to) return;
    auto order = getColOrder(core_.state, *reg);
    auto src = std::find(order.begin(), order.end(), from);
    auto dst = std::find(order.begin(), order.end(), to);
    if (src == order.end() || dst == order.end()) return;
    const auto target = std::size_t(dst - order.begin());
    order.erase(src);
    order.insert(order.begin() + std::ptrdiff_t(std::min(target, order.size())), from);
    auto& all = core_.state.settings()["regcolorder"];
    if (!all.is_object()) all = json::object();
    json::array stored;
    for (auto c : order) stored.emplace_back(c);
    all.as_object()[std::to_string(nr)] = std::move(stored);
    core_.persist.saveState();
    rebuildRegTable(nr);
}

void RegistersView::registerRoutes(Router& r) {
    auto nrOf = [](const Event& e) { return regOf(e); };
    r.onData("click", "regjump", [this](const Event&, const EventNode& n, EventResult&) { fristJumpToRegister(*n.get("regjump")); });
    r.onData("click", "regtoc", [this](const Event&, const EventNode& n, EventResult&) {
        core_.ports.dom.scrollIntoView("#reg-" + *n.get("regtoc"), ScrollAlign::Start, false);
    });
    r.onData("click", "regzoom", [this](const Event&, const EventNode& n, EventResult&) {
        const int step = std::atoi(n.get("regzoom")->c_str());
        setRegZoom(step == 0 ? 100 : regZoom() + step);
    });
    r.onData("click", "regclause", [this](const Event&, const EventNode& n, EventResult&) {
        core_.requirements.normJumpToClause(*n.get("regclause"));
    });
    r.onData("click", "regexport", [this, nrOf](const Event& e, const EventNode&, EventResult&) { exportCsv(nrOf(e)); });
    r.onData("click", "regimport", [this, nrOf](const Event& e, const EventNode&, EventResult&) { importCsv(nrOf(e)); });
    r.onData("click", "regrestore", [this, nrOf](const Event& e, const EventNode&, EventResult&) { restoreExamples(nrOf(e)); });
    r.onData("click", "regadd", [this, nrOf](const Event& e, const EventNode&, EventResult&) { addRow(nrOf(e)); });
    r.onData("click", "regdel", [this, nrOf](const Event& e, const EventNode&, EventResult&) { deleteRow(nrOf(e), rowOf(e)); });
    r.onData("focusin", "regcell", [this, nrOf](const Event& e, const EventNode& n, EventResult&) {
        onCellFocus(nrOf(e), rowOf(e), std::size_t(std::atoi(n.get("regcell")->c_str())));
    });
    r.onData("input", "regcell", [this, nrOf](const Event& e, const EventNode& n, EventResult&) {
        onCellInput(nrOf(e), rowOf(e), std::size_t(std::atoi(n.get("regcell")->c_str())), e.value.value_or(""));
    });
    r.onData("blur", "regcell", [this, nrOf](const Event& e, const EventNode& n, EventResult&) {
        onCellBlur(nrOf(e), rowOf(e), std::size_t(std::atoi(n.get("regcell")->c_str())), e.value.value_or(""));
    });
    r.onData("input", "regfilter", [this, nrOf](const Event& e, const EventNode& n, EventResult&) {
        const int nr = nrOf(e);
        filters_[nr][std::size_t(std::atoi(n.get("regfilter")->c_str()))] = e.value.value_or("");
        applyRegFilters(nr);
    });
    r.onData("click", "regfilterreset", [this, nrOf](const Event& e, const EventNode&, EventResult&) {
        const int nr = nrOf(e);
        filters_.erase(nr);
        core_.ports.dom.setValue("#reg-" + std::to_string(nr) + " .reg-filter", "");
        applyRegFilters(nr);
    });
    r.onData("input", "regext", [this, nrOf](const Event& e, const EventNode& n, EventResult&) {
        const int nr = nrOf(e);
        auto& all = core_.state.settings()["regext"];
        if (!all.is_object()) all = json::object();
        auto& entry = all.as_object()[std::to_string(nr)];
        if (!entry.is_object()) entry = json::object{{"url", ""}, {"label", ""}};
        entry.as_object()[*n.get("regext") == "url" ? "url" : "label"] = e.value.value_or("");
        core_.persist.debounceSave();
        // Only the open link follows; the fields keep their focus and caret.
        if (*n.get("regext") == "url")
            core_.ports.dom.setInnerHtml("#reg-" + std::to_string(nr) + " .reg-ext-open", extOpenLinkHtml(e.value.value_or("")));
    });
    // Columns: dragging a heading moves the column; the grip at its edge sets its width.
    r.onData("dragstart", "regcol", [this, nrOf](const Event& e, const EventNode& n, EventResult&) {
        colDrag_ = ColDrag{nrOf(e), std::size_t(std::atoi(n.get("regcol")->c_str()))};
        core_.ports.dom.setClass("#reg-" + std::to_string(colDrag_->nr) + " [data-regcol=\"" + *n.get("regcol") + "\"]",
                                 "dragging", true);
    });
    r.onData("dragover", "regcol", [this, nrOf](const Event& e, const EventNode& n, EventResult& res) {
        if (!colDrag_ || colDrag_->nr != nrOf(e)) return;
        res.preventDefault = true;  // a drop is allowed here
        const std::string card = "#reg-" + std::to_string(colDrag_->nr);
        const std::string target = *n.get("regcol");
        if (target == dropTarget_) return;
        core_.ports.dom.setClass(card + " .reg-th", "drop-target", false);
        if (target != std::to_string(colDrag_->col)) core_.ports.dom.setClass(card + " [data-regcol=\"" + target + "\"]", "drop-target", true);
        dropTarget_ = target;
    });
    r.onData("drop", "regcol", [this, nrOf](const Event& e, const EventNode& n, EventResult& res) {
        res.preventDefault = true;
        const auto drag = colDrag_;
        clearColDrag();
        if (drag && drag->nr == nrOf(e)) moveColumn(drag->nr, drag->col, std::size_t(std::atoi(n.get("regcol")->c_str())));
    });
    r.onData("dragend", "regcol", [this](const Event&, const EventNode&, EventResult&) { clearColDrag(); });
    r.onData("ptrstart", "gripcol", [this, nrOf](const Event& e, const EventNode& n, EventResult& res) {
        const int nr = nrOf(e);
        const std::size_t col = std::size_t(std::atoi(n.get("gripcol")->c_str()));
        const double w = getColWidth(core_.state, std::to_string(nr), col).value_or(REGCOL_DEFAULT_W);
        widthDrag_ = WidthDrag{nr, col, e.x, w, w};
        core_.ports.dom.setClass("body", "col-resizing", true);
        res.preventDefault = true;  // never a column move
    });
    r.onData("ptrmove", "gripcol", [this](const Event& e, const EventNode&, EventResult&) {
        if (!widthDrag_) return;
        widthDrag_->width = std::clamp(widthDrag_->startW + e.x - widthDrag_->startX, double(REGCOL_MIN_W), double(REGCOL_MAX_W));
        // One style for heading, filters and every row: they share the column template.
        if (const RegisterDef* reg = registerByNr(widthDrag_->nr))
            core_.ports.dom.setAttr("#reg-" + std::to_string(widthDrag_->nr) + " .reg-grid", "style", colTemplate(*reg));
    });
    r.onData("ptrend", "gripcol", [this](const Event&, const EventNode&, EventResult&) {
        if (!widthDrag_) return;
        setColWidth(core_.state, std::to_string(widthDrag_->nr), widthDrag_->col, widthDrag_->width);
        core_.persist.saveState();
        core_.ports.dom.setClass("body", "col-resizing", false);
        widthDrag_.reset();
    });
    r.onData("click", "gripcol", [](const Event&, const EventNode&, EventResult& res) { res.preventDefault = true; });
}

}  // namespace meridal
