#include "plan/view.hpp"

#include "requirements/view.hpp"
#include "shell/core.hpp"
#include "shell/html.hpp"

namespace meridal {
namespace {

std::string widthPct(int p) { return "width:" + std::to_string(p) + "%"; }

const char* stepMark(const std::string& status) {
    if (status == "done") return "✓";
    if (status == "na") return "–";
    if (status == "progress") return "•";
    return "";
}

}  // namespace

json::object& StartView::settingsMap(const char* key) {
    auto& st = core_.state.settings();
    if (!st[key].is_object()) st[key] = json::object();
    return st[key].as_object();
}

CivilDate StartView::today() const {
    const auto t = core_.localTime();
    return localDate(t.nowMs, t.utcOffsetMinutes);
}

void StartView::redraw() { core_.frame.renderView("start"); }

std::string StartView::renderStart() {
    const CivilDate now = today();
    const CivilDate start = ganttPlanStartDate(core_.state, now);
    const TaskSchedule sched = planTaskSchedule(core_.state, ganttTodayOffset(start, now));
    Html h;
    h.open("div", {{"class", "plan-view"}});
    h.rawTrusted(welcomeHtml());
    h.rawTrusted(progressHtml());
    h.rawTrusted(planGanttHTML(sched));
    h.rawTrusted(planNext3HTML(sched));
    h.rawTrusted(phaseListHtml());
    h.close();
    return h.str();
}

std::string StartView::welcomeHtml() {
    const auto* v = findKey(core_.state.settings(), "hideWelcome");
    if (v && v->is_bool() && v->get_bool()) return {};
    const auto& plan = projectPlan();
    Html h;
    h.open("section", {{"class", "plan-welcome"}});
    h.el("button", "×", {{"type", "button"}, {"class", "plan-welcome-close"}, {"data-welcomeclose", "1"},
                         {"title", "Hinweis ausblenden"}, {"aria-label", "Hinweis ausblenden"}});
    h.el("h2", "Willkommen im Meridal");
    h.el("p", "Dieser Projektplan führt Sie Schritt für Schritt durch den Aufbau Ihres ISMS. Phasen aufklappen, je "
              "Schritt den Status setzen. Alle Daten bleiben ausschließlich lokal.");
    h.open("p", {{"class", "plan-welcome-facts"}})
        .text(std::to_string(plan.size()) + " Phasen · " + std::to_string(planStepCount()) +
              " Schritte · „Erledigt“ und „N.A.“ zählen als erledigt. ")
        .el("span", "(× blendet diesen Hinweis dauerhaft aus)", {{"class", "plan-muted"}})
        .close();
    h.close();
    return h.str();
}

std::string StartView::progressHtml() {
    const PlanProgress p = planOverallProgress(core_.state);
    Html h;
    h.open("section", {{"class", "plan-progress"}});
    h.open("div", {{"class", "plan-progress-head"}})
        .el("h3", "Gesamt-Fortschritt")
        .el("span", std::to_string(p.percent) + "% · " + std::to_string(p.done) + "/" + std::to_string(p.total),
            {{"class", "plan-progress-val"}, {"data-planprogress", "1"}})
        .close();
    h.open("div", {{"class", "bar"}}).el("span", "", {{"class", "bar-fill"}, {"style", widthPct(p.percent)}}).close();
    h.close();
    return h.str();
}

std::string StartView::phaseListHtml() {
    const auto& plan = projectPlan();
    Html h;
    h.open("section", {{"class", "plan-phases"}});
    for (std::size_t i = 0; i < plan.size(); ++i) {
        const PlanPhase& ph = plan[i];
        const PlanProgress p = planPhaseProgress(core_.state, ph);
        const bool open = phaseOpen(core_.state, ph.key, i);
        const bool complete = p.total > 0 && p.done == p.total;
        std::string cls = "plan-phase";
        if (open) cls += " open";
        if (complete) cls += " complete";
        h.open("div", {{"class", cls}, {"data-planphase", ph.key}});
        h.open("button", {{"type", "button"}, {"class", "plan-phase-head"}, {"data-phasetoggle", ph.key},
                          {"aria-expanded", open ? "true" : "false"}});
        h.el("span", open ? "▾" : "▸", {{"class", "plan-caret"}});
        h.el("span", std::to_string(i + 1), {{"class", "plan-phase-num"}});
        h.el("span", ph.title, {{"class", "plan-phase-title"}});
        h.el("span", std::to_string(p.done) + "/" + std::to_string(p.total), {{"class", "plan-phase-count"}});
        h.open("span", {{"class", "bar plan-phase-bar"}})
            .el("span", "", {{"class", "bar-fill"}, {"style", widthPct(p.percent)}})
            .close();
        h.close();
        if (open) {
            h.open("div", {{"class", "plan-phase-body"}});
            if (!ph.note.empty()) h.el("p", ph.note, {{"class", "plan-phase-note"}});
            if (ph.steps.empty()) h.el("p", "Für diese Phase sind keine Unterschritte verfügbar.", {{"class", "plan-muted"}});
            for (const auto& st : ph.steps) h.rawTrusted(stepRowHtml(st));
            h.close();
        }
        h.close();
    }
    h.close();
    return h.str();
}

std::string StartView::stepRowHtml(const PlanStep& st) {
    const std::string status = stepStatus(core_.state, st.key);
    const bool done = status == "done" || status == "na";
    Html h;
    h.open("div", {{"class", done ? "plan-step done" : "plan-step"}, {"data-planstep", st.key}});
    h.el("span", stepMark(status), {{"class", "plan-step-mark"}});
    h.open("div", {{"class", "plan-step-text"}});
    h.el("div", st.title, {{"class", "plan-step-title"}});
    h.el("div", st.desc, {{"class", "plan-step-desc"}});
    if (const std::string hint = stepAutoHint(core_.state, st); !hint.empty())
        h.el("div", "💡 " + hint, {{"class", "plan-step-hint"}});
    h.close();
    h.open("div", {{"class", "plan-step-actions"}});
    h.el("button", startGoLabel(st), {{"type", "button"}, {"class", "btn btn-sm"}, {"data-stepgo", st.key}});
    static const std::pair<const char*, const char*> buttons[] = {{"done", "Erledigt"}, {"progress", "In Arbeit"}, {"na", "N.A."}};
    for (const auto& [value, label] : buttons) {
        const bool active = status == value;
        h.el("button", label,
             {{"type", "button"}, {"class", active ? "plan-st active" : "plan-st"}, {"data-stepstatus", value},
              {"aria-pressed", active ? "true" : "false"}});
    }
    h.close();
    h.close();
    return h.str();
}

// ---- actions ----------------------------------------------------------------------------------

void StartView::setStartStatus(const std::string& key, const std::string& value) {
    if (!findPlanStep(key) || (value != "done" && value != "progress" && value != "na")) return;
    const std::string now = stepStatus(core_.state, key) == value ? std::string() : value;
    settingsMap("onboarding")[key] = now;
    core_.persist.saveState();
    redraw();
}

void StartView::togglePhase(const std::string& phaseKey) {
    const auto& plan = projectPlan();
    for (std::size_t i = 0; i < plan.size(); ++i)
        if (plan[i].key == phaseKey) {
            const bool open = phaseOpen(core_.state, phaseKey, i);
            settingsMap("onboardingOpen")[phaseKey] = !open;
            core_.persist.saveState();
            return redraw();
        }
}

void StartView::dismissWelcome() {
    core_.state.settings()["hideWelcome"] = true;
    core_.persist.saveState();
    redraw();
}

void StartView::startStepGo(const std::string& key) {
    const PlanStep* st = findPlanStep(key);
    if (!st) return;
    switch (st->target) {
        case PlanTargetKind::Document: return core_.documents.revealCard(st->docfile);
        case PlanTargetKind::Register: return core_.registers.fristJumpToRegister(std::to_string(st->reg));
        case PlanTargetKind::Chapter: return core_.requirements.jumpToChapter(st->chapter);
        case PlanTargetKind::Tab: return core_.frame.switchTab(st->tab.empty() ? "uebersicht" : st->tab);
    }
}

void StartView::jumpToPhase(const std::string& phaseKey) {
    if (!findPlanPhase(phaseKey)) return;
    settingsMap("onboardingOpen")[phaseKey] = true;
    core_.persist.saveState();
    redraw();
    core_.ports.dom.scrollIntoView("[data-planphase=\"" + phaseKey + "\"] .plan-phase-head", ScrollAlign::Center, false);
}

}  // namespace meridal
