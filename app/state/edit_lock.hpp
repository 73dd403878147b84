#pragma once
// The advisory edit lock of a shared data folder (desktop host only): one instance holds it and
// beats every 30 s; the others work read-only and see who edits. A beat older than 120 s is free.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "state/state.hpp"

namespace meridal {

class Core;
class Router;

// Device-local: the lock this device last took (folder and clientId), never in the record.
inline constexpr const char* LOCKMARK_KEY = "vds10100_lockmark";

struct LockState {
    int heartbeatMs = 30000;
    int staleMs = 120000;
    std::string clientId;
    std::int64_t since = 0;
    bool held = false;
    bool readOnly = false;
    std::string ownerName;
    std::string _osUser;
};

class EditLock {
public:
    explicit EditLock(Core& core);

    bool lockEnabled() const;
    void acquireLockFlow();
    void takeLock();
    void enterReadOnly(const json::object& record);
    void releaseLock();
    void startHeartbeat();
    void stopHeartbeat();
    // The banner's button: takes the lock only after the user confirmed.
    void confirmTakeover();
    // A different shared folder is applied: its lock is acquired afresh, the old one goes stale.
    void leaveFolder();

    // Fresh: it exists and its beat (0 when missing) is younger than staleMs.
    bool fresh(const json::object& record) const;
    std::string ownerForLock() const;
    // The banner's text for a foreign record (without markup), as shown.
    std::string bannerText(const json::object& record) const;

    const LockState& state() const { return LOCK; }
    void registerRoutes(Router& r);

private:
    void readLockFile(std::function<void(std::optional<json::object>)> done);
    void writeLockFile(const json::object& record);
    void clearLockFile();
    void heartbeat();
    void showBanner(const json::object& record);
    void hideBanner();
    json::object record(std::int64_t beat) const;
    bool leftByThisDevice(const json::object& record) const;

    Core& core_;
    LockState LOCK;
    bool osUserAsked_ = false;
    std::uint64_t generation_ = 0;  // bumped per folder: answers for an old one are dropped
};

}  // namespace meridal
