// Routes of the project plan, bar dragging and the chart exports.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/base64.hpp"
#include "plan/view.hpp"
#include "shell/core.hpp"
#include "shell/download.hpp"

namespace meridal {
namespace {

std::string barSelector(const std::string& key) { return "#gbar-" + key; }

std::string pctStyle(double v) {
    char b[32];
    std::snprintf(b, sizeof b, "%.4f%%", v);
    return b;
}

const std::string* stepKeyOf(const Event& e) { return e.data("planstep"); }

}  // namespace

// ---- settings ------------------------------------------------------------------------------------

void StartView::toggleGanttPhase(const std::string& phaseKey) {
    if (!findPlanPhase(phaseKey)) return;
    const bool open = ganttPhaseOpen(phaseKey);
    settingsMap("ganttOpen")[phaseKey] = !open;
    core_.persist.saveState();
    redraw();
}

void StartView::setPlanStart(const std::string& value) {
    const CivilDate now = today();
    const auto d = parseIsoDate(value);
    core_.state.settings()["planStart"] = isoDate(mondayOf(d ? *d : now));
    core_.persist.saveState();
    redraw();
}

void StartView::setOwner(const std::string& key, const std::string& value) {
    if (!findPlanStep(key) && !(key.rfind("phase:", 0) == 0 && findPlanPhase(key.substr(6)))) return;
    auto& tasks = settingsMap("planTasks");
    if (!tasks[key].is_object()) tasks[key] = json::object();
    tasks[key].as_object()["owner"] = value;
    core_.persist.saveState();
    redraw();
}

std::optional<StartView::TaskCurrent> StartView::ganttTaskCurrent(const std::string& key) {
    const CivilDate now = today();
    const TaskSchedule sched = planTaskSchedule(core_.state, ganttTodayOffset(ganttPlanStartDate(core_.state, now), now));
    for (const auto& ph : sched.phases)
        for (const auto& t : ph.tasks)
            if (t.key == key) return TaskCurrent{t.start, t.duration, std::max(1, sched.projEnd)};
    return std::nullopt;
}

void StartView::ganttWriteTask(const std::string& key, const GanttTaskValues& v) {
    auto& tasks = settingsMap("planTasks");
    if (!tasks[key].is_object()) tasks[key] = json::object();
    auto& o = tasks[key].as_object();
    o["startWoche"] = v.startWoche;
    o["dauerWochen"] = v.dauerWochen;
}

// ---- dragging ----------------------------------------------------------------------------------

bool StartView::dragStart(const std::string& key, bool resize, double x, double trackWidth) {
    drag_.reset();
    const auto cur = ganttTaskCurrent(key);
    if (!cur) return false;
    Drag d;
    d.key = key;
    d.resize = resize;
    d.x0 = x;
    d.start = cur->start;
    d.duration = cur->duration;
    d.projEnd = cur->projEnd;
    d.pxPerWeek = trackWidth > 0 && std::isfinite(trackWidth) ? trackWidth / cur->projEnd : 30;
    drag_ = d;
    core_.ports.dom.setClass(barSelector(key), "dragging", true);
    core_.ports.dom.setClass("body", "gantt-dragging", true);
    return true;
}

void StartView::dragMove(double x) {
    if (!drag_) return;
    Drag& d = *drag_;
    const int delta = ganttPxToWeeks(x - d.x0, d.pxPerWeek);
    if (delta == d.lastDelta) return;  // the bar already shows this week
    d.lastDelta = delta;
    if (d.resize) {
        const double w = std::max(0.8, double(std::max(1, d.duration + delta)) / d.projEnd * 100.0);
        core_.ports.dom.setStyle(barSelector(d.key), "width", pctStyle(w));
    } else {
        core_.ports.dom.setStyle(barSelector(d.key), "left", pctStyle(double(std::max(0, d.start + delta)) / d.projEnd * 100.0));
    }
}

void StartView::dragEnd(double x) {
    if (!drag_) return;
    const Drag d = *drag_;
    drag_.reset();
    core_.ports.dom.setClass("body", "gantt-dragging", false);
    const int delta = ganttPxToWeeks(x - d.x0, d.pxPerWeek);
    const auto cur = delta != 0 ? ganttTaskCurrent(d.key) : std::nullopt;
    if (!cur) return redraw();
    const GanttTaskValues next = ganttApplyDrag(cur->start, cur->duration, delta, d.resize ? "resize" : "move");
    // A step at week 0 dragged left, a one-week step shrunk: nothing changed, nothing to record.
    if (next == GanttTaskValues{cur->start, cur->duration}) return redraw();
    ganttWriteTask(d.key, next);
    core_.persist.saveState();
    if (d.resize)
        core_.audit.audit("Projektplan", "Vorgang-Dauer",
                          Audit::auditDelta("Dauer (Wochen)", std::to_string(cur->duration), std::to_string(next.dauerWochen)) +
                              " · " + d.key);
    else
        core_.audit.audit("Projektplan", "Vorgang-Verschoben",
                          Audit::auditDelta("Startversatz (Wochen)", std::to_string(cur->start), std::to_string(next.startWoche)) +
                              " · " + d.key);
    redraw();
}

void StartView::dragCancel() {
    if (!drag_) return;
    drag_.reset();
    core_.ports.dom.setClass("body", "gantt-dragging", false);
    redraw();
}

// ---- exports ---------------------------------------------------------------------------------------

void StartView::ganttExportSvg() {
    try {
        downloadFile(core_, "Projektplan-Gantt.svg", ganttSvgString(core_.state, today()), "image/svg+xml;charset=utf-8");
    } catch (...) {
        core_.frame.toast("SVG-Export fehlgeschlagen");
    }
}

void StartView::ganttExportPng() {
    std::string svg;
    try {
        svg = ganttSvgString(core_.state, today());
    } catch (...) {
        return core_.frame.toast("PNG-Export fehlgeschlagen");
    }
    core_.ports.images.svgToPng(std::move(svg), 2, [this](SvgRaster result, std::string dataUrl) {
        if (result == SvgRaster::Unreadable) return core_.frame.toast("PNG-Export fehlgeschlagen (SVG konnte nicht geladen werden)");
        constexpr std::string_view prefix = "data:image/png;base64,";
        constexpr std::string_view signature = "\x89PNG\r\n\x1a\n";
        std::optional<std::string> bytes;
        if (result == SvgRaster::Ok && std::string_view(dataUrl).substr(0, prefix.size()) == prefix)
            bytes = base64Decode(std::string_view(dataUrl).substr(prefix.size()));
        // An oversized canvas answers "data:," — never save an empty or broken file.
        if (!bytes || std::string_view(*bytes).substr(0, signature.size()) != signature)
            return core_.frame.toast("PNG-Export fehlgeschlagen");
        downloadFile(core_, "Projektplan-Gantt.png", *bytes, "image/png");
    });
}

// ---- routes -----------------------------------------------------------------------------------------

void StartView::registerRoutes(Router& r) {
    // While a bar is dragged, Escape cancels the drag and nothing else.
    r.onAny("keydown", [this](const Event& e, EventResult& res) {
        if (!drag_ || e.key != "Escape") return false;
        core_.texts.pure();
        dragCancel();
        res.preventDefault = true;
        return true;
    });
    r.onData("ptrstart", "gresize", [this](const Event& e, const EventNode& n, EventResult& res) {
        core_.texts.pure();
        res.preventDefault = dragStart(*n.get("gresize"), true, e.x, e.trackWidth);
    });
    r.onData("ptrstart", "gtask", [this](const Event& e, const EventNode& n, EventResult& res) {
        core_.texts.pure();
        res.preventDefault = dragStart(*n.get("gtask"), false, e.x, e.trackWidth);
    });
    for (const char* attr : {"gresize", "gtask"}) {
        r.onData("ptrmove", attr, [this](const Event& e, const EventNode&, EventResult&) {
            core_.texts.pure();
            dragMove(e.x);
        });
        r.onData("ptrend", attr, [this](const Event& e, const EventNode&, EventResult&) {
            core_.texts.pure();
            if (e.canceled) dragCancel();
            else dragEnd(e.x);
        });
    }
    r.onData("click", "stepstatus", [this](const Event& e, const EventNode& n, EventResult&) {
        core_.texts.pure();
        if (const auto* key = stepKeyOf(e)) setStartStatus(*key, *n.get("stepstatus"));
    });
    r.onData("click", "stepgo", [this](const Event&, const EventNode& n, EventResult&) { startStepGo(*n.get("stepgo")); });
    r.onData("click", "phasetoggle", [this](const Event&, const EventNode& n, EventResult&) {
        core_.texts.pure();
        togglePhase(*n.get("phasetoggle"));
    });
    r.onData("click", "welcomeclose", [this](const Event&, const EventNode&, EventResult&) {
        core_.texts.pure();
        dismissWelcome();
    });
    r.onData("click", "gcaret", [this](const Event&, const EventNode& n, EventResult&) {
        core_.texts.pure();
        toggleGanttPhase(*n.get("gcaret"));
    });
    r.onData("click", "gphasejump", [this](const Event&, const EventNode& n, EventResult&) {
        core_.texts.pure();
        jumpToPhase(*n.get("gphasejump"));
    });
    r.onData("change", "ganttstart", [this](const Event& e, const EventNode&, EventResult&) {
        core_.texts.pure();
        setPlanStart(e.value.value_or(""));
    });
    r.onData("focusin", "gowner", [this](const Event&, const EventNode& n, EventResult&) {
        core_.texts.pure();
        fillOwnerOptions(*n.get("gowner"));
    });
    r.onData("change", "gowner", [this](const Event& e, const EventNode& n, EventResult&) {
        core_.texts.pure();
        setOwner(*n.get("gowner"), e.value.value_or(""));
    });
    r.onData("click", "ganttexport", [this](const Event&, const EventNode& n, EventResult&) {
        core_.texts.pure();
        if (*n.get("ganttexport") == "png") ganttExportPng();
        else ganttExportSvg();
    });
}

}  // namespace meridal
