#include "platform/LocalAdNetworks.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <random>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Trace.h"
#include "platform/LocalAdScreen.h"

#if !defined(__EMSCRIPTEN__)
#include <thread>
#define LB_AD_THREADS 1
#else
#define LB_AD_THREADS 0
#endif

namespace longbar {

namespace {

size_t FormatIndex(AdFormat format) {
    return static_cast<size_t>(format);
}

}  // namespace

class LocalAd;

// An event on its way: run on the network's thread (or one of its own).
struct PendingEvent {
    double due = 0;
    bool otherThread = false;
    std::function<void(const char* thread)> deliver;
};

// What an event did, written on the thread that raised it, traced on the main
// thread at the next Advance.
struct DeliveredEvent {
    int ad = 0;
    AdFormat format = AdFormat::Banner;
    const char* event = "";
    std::string message;
    const char* thread = "";
    bool superseded = false;
};

struct Showing {
    std::shared_ptr<LocalAd> ad;  // null for a placement of the second network
    std::string placement;
    AdFormat format = AdFormat::Rewarded;
    AdOutcome outcome;
    AdShowOutcome show = AdShowOutcome::Earned;
    double elapsed = 0;
    double duration = 0;
    bool earned = false;
    bool closeRequested = false;
};

class LocalMobileAds final : public MobileAdsClient {
  public:
    explicit LocalMobileAds(LocalAdNetworks::Core& core) : core_(core) {}
    void SetRequestConfiguration(const AdRequestConfiguration& configuration) override;
    void Initialize(std::function<void()> done) override;
    std::shared_ptr<MobileAd> MakeBanner(const std::string& adUnitId, AdSize size,
                                         AdPosition position) override;
    std::shared_ptr<MobileAd> MakeInterstitial(const std::string& adUnitId) override;
    std::shared_ptr<MobileAd> MakeRewarded(const std::string& adUnitId) override;

  private:
    std::shared_ptr<MobileAd> Make(AdFormat format, const std::string& adUnitId);
    LocalAdNetworks::Core& core_;
};

class LocalPlacementAds final : public PlacementAdsClient {
  public:
    explicit LocalPlacementAds(LocalAdNetworks::Core& core) : core_(core) {}
    void AddListener(PlacementAdsListener* listener) override;
    void RemoveListener(PlacementAdsListener* listener) override;
    void Initialize(const std::string& gameId, bool testMode) override;
    bool IsReady(const std::string& placementId) const override;
    void Show(const std::string& placementId) override;
    void HideBanner(bool destroy) override;

  private:
    LocalAdNetworks::Core& core_;
};

struct LocalAdNetworks::Core {
    Core(eng::Engine& e, Options o)
        : engine(e),
          options(std::move(o)),
          rng(options.seed ^ 0x6164734E6574ull),
          mobile(*this),
          placements(*this),
          live(std::make_shared<std::atomic<int>>(0)) {}

    // ---- main thread ------------------------------------------------------------
    // The queue stays in delivery order (due time, then scheduling order), so
    // a frame with nothing due looks only at its front.
    void Schedule(double due, bool otherThread, std::function<void(const char*)> deliver) {
        const auto at = std::upper_bound(queue.begin(), queue.end(), due,
                                         [](double d, const PendingEvent& e) { return d < e.due; });
        queue.insert(at, {due, otherThread, std::move(deliver)});
    }
    void RaiseLater(const std::shared_ptr<LocalAd>& ad, double due, AdEventKind kind,
                    std::string message, bool otherThread);
    AdOutcome NextOutcome(AdFormat format);
    bool Fills(double rate) {
        return rate >= 1 || std::uniform_real_distribution<>(0, 1)(rng) < rate;
    }
    void Open(Showing showing);
    void StepScreen(double dt);
    void Close();
    void StepPlacements();
    void DeliverDue();
    void TraceDelivered();
    void SyncView();
    void Record(DeliveredEvent event) {
        std::lock_guard l(logLock);
        delivered.push_back(std::move(event));
        anyDelivered.store(true, std::memory_order_release);
    }
    eng::Trace& GetTrace() { return engine.GetTrace(); }
    AdScreenState State() const;

    eng::Engine& engine;
    Options options;
    std::mt19937_64 rng;
    LocalMobileAds mobile;
    LocalPlacementAds placements;
    std::shared_ptr<std::atomic<int>> live;
    double now = 0;
    std::vector<PendingEvent> queue;
    std::array<size_t, 3> requests{};          // loads so far, per format
    std::array<std::atomic<int>, 3> latest{};  // newest object per format
    int nextAdId = 1;
    std::optional<Showing> showing;
    bool pausedByAd = false;
    std::weak_ptr<LocalAd> banner;  // the newest banner object
    bool bannerShown = false;       // as last traced
    std::unique_ptr<LocalAdScreen> view;
    std::weak_ptr<Core> self;

    // The second network.
    struct Placement {
        bool ready = false;
        std::optional<double> readyAt;
    };
    std::map<std::string, Placement> placementStates;
    std::vector<PlacementAdsListener*> listeners;
    std::vector<std::function<void()>> placementCalls;
    bool placementsStarted = false;

    // ---- shared with the threads that raise events -------------------------------
    std::mutex logLock;
    std::vector<DeliveredEvent> delivered;
    // Set with the first record after a trace of them: a frame with no event
    // raised reads this and takes no lock.
    std::atomic<bool> anyDelivered{false};

#if LB_AD_THREADS
    void WorkerLoop();
    std::mutex workerLock;
    std::condition_variable workerWake;
    std::condition_variable workerDone;
    std::vector<PendingEvent> batch;
    uint64_t batchesSent = 0;
    uint64_t batchesDone = 0;
    bool stop = false;
    std::thread worker;
    std::vector<std::thread> strays;
#endif
};

// ---- the first network's ad object -----------------------------------------------

class LocalAd final : public MobileAd, public std::enable_shared_from_this<LocalAd> {
  public:
    LocalAd(LocalAdNetworks::Core& core, AdFormat format, std::string unit, int id)
        : core_(core.self), format_(format), unit_(std::move(unit)), id_(id), live_(core.live) {
        live_->fetch_add(1);
    }
    ~LocalAd() override { live_->fetch_sub(1); }

    AdFormat Format() const override { return format_; }
    int Id() const { return id_; }

    void Subscribe(MobileAdEvents events) override {
        std::lock_guard l(lock_);
        events_ = std::move(events);
    }

    // Main thread.
    void Load(const AdRequest&) override {
        const std::shared_ptr<LocalAdNetworks::Core> owner = core_.lock();
        if (!owner || loadRequested_) return;  // one load per object
        loadRequested_ = true;
        LocalAdNetworks::Core& core = *owner;
        outcome_ = core.NextOutcome(format_);
        const LocalAdsBehaviour& b = core.options.config.local;
        const double due = core.now + outcome_.latency.value_or(b.loadSeconds);
        if (outcome_.fill) {
            core.RaiseLater(shared_from_this(), due, AdEventKind::Loaded, {}, outcome_.otherThread);
        } else {
            std::string message = outcome_.message.empty() ? b.failMessage : outcome_.message;
            core.RaiseLater(shared_from_this(), due, AdEventKind::FailedToLoad, std::move(message),
                            outcome_.otherThread);
            for (const AdOutcome::Extra& e : outcome_.extra) {
                core.RaiseLater(shared_from_this(), due + e.after, e.event,
                                e.event == AdEventKind::FailedToLoad ? b.failMessage : "",
                                outcome_.otherThread);
            }
        }
    }

    // Main thread.
    void Show() override {
        if (format_ == AdFormat::Banner) {
            flags_.fetch_and(~kHidden);
            return;
        }
        const std::shared_ptr<LocalAdNetworks::Core> owner = core_.lock();
        if (!owner) return;
        LocalAdNetworks::Core& core = *owner;
        const bool loaded = (flags_.load() & (kLoaded | kDestroyed)) == kLoaded;
        const bool refused = !loaded || shown_ || core.showing.has_value();
        AdShowOutcome show = outcome_.show.value_or(core.options.viewerDecides
                                                        ? AdShowOutcome::Viewer
                                                        : core.options.config.local.showOutcome);
        if (refused || show == AdShowOutcome::Failed) {
            core.GetTrace().Emit("ad_screen", "state", "refused", "format", AdFormatName(format_),
                                 "ad", id_);
            if (format_ == AdFormat::Rewarded) {
                core.RaiseLater(shared_from_this(), core.now, AdEventKind::FailedToShow, {},
                                outcome_.otherThread);
            }
            return;
        }
        shown_ = true;
        Showing s;
        s.ad = shared_from_this();
        s.format = format_;
        s.outcome = outcome_;
        s.show = show;
        core.Open(std::move(s));
    }

    void Hide() override { flags_.fetch_or(kHidden); }

    void Destroy() override {
        std::lock_guard l(lock_);
        flags_.fetch_or(kDestroyed);
        events_ = {};
    }

    // Banner on screen: loaded, not hidden, not destroyed. Any thread; the
    // host asks every frame, so it takes no lock.
    bool Visible() const { return flags_.load() == kLoaded; }

    // On the raising thread. The handler runs without the lock held, so it
    // may call Hide.
    void Raise(AdEventKind kind, const std::string& message, const char* thread) {
        MobileAdEvents events;
        {
            std::lock_guard l(lock_);
            if (flags_.load() & kDestroyed) return;
            if (kind == AdEventKind::Loaded) flags_.fetch_or(kLoaded);
            events = events_;
        }
        // The networks outlive every thread that raises events, so this only
        // fails for an object used after its networks are gone.
        if (const std::shared_ptr<LocalAdNetworks::Core> core = core_.lock()) {
            core->Record({id_, format_, AdEventKindName(kind), message, thread,
                          core->latest[FormatIndex(format_)].load() != id_});
        }
        switch (kind) {
            case AdEventKind::Loaded:
                if (events.loaded) events.loaded();
                break;
            case AdEventKind::FailedToLoad:
                if (events.failedToLoad) events.failedToLoad(message);
                break;
            case AdEventKind::FailedToShow:
                if (events.failedToShow) events.failedToShow();
                break;
            case AdEventKind::EarnedReward:
                if (events.earnedReward) events.earnedReward();
                break;
            case AdEventKind::Closed:
                if (events.closed) events.closed();
                break;
        }
    }

  private:
    std::weak_ptr<LocalAdNetworks::Core> core_;
    const AdFormat format_;
    const std::string unit_;
    const int id_;
    std::shared_ptr<std::atomic<int>> live_;
    // Main thread only.
    AdOutcome outcome_;
    bool loadRequested_ = false;
    bool shown_ = false;
    // Shared with the raising threads. The handlers are taken under the lock
    // and destroyed is set under it, so a Raise that starts after Destroy
    // finds no handlers; the flags alone are read without it.
    static constexpr unsigned kLoaded = 1, kHidden = 2, kDestroyed = 4;
    std::mutex lock_;
    MobileAdEvents events_;
    std::atomic<unsigned> flags_{0};
};

// ---- the core ----------------------------------------------------------------------

void LocalAdNetworks::Core::RaiseLater(const std::shared_ptr<LocalAd>& ad, double due,
                                       AdEventKind kind, std::string message, bool otherThread) {
    Schedule(due, otherThread, [ad, kind, message = std::move(message)](const char* thread) {
        ad->Raise(kind, message, thread);
    });
}

AdOutcome LocalAdNetworks::Core::NextOutcome(AdFormat format) {
    const size_t n = requests[FormatIndex(format)]++;
    if (options.script) {
        const AdOutcomeScript& s = *options.script;
        const std::vector<AdOutcome>& list = format == AdFormat::Banner         ? s.banner
                                             : format == AdFormat::Interstitial ? s.interstitial
                                                                                : s.rewarded;
        if (n < list.size()) return list[n];
    }
    AdOutcome outcome;
    const bool scripted = options.script && options.script->fillRate;
    outcome.fill = Fills(scripted ? *options.script->fillRate : options.config.local.fillRate);
    return outcome;
}

void LocalAdNetworks::Core::Open(Showing s) {
    const LocalAdsBehaviour& b = options.config.local;
    s.duration = s.format == AdFormat::Rewarded ? b.rewardedSeconds : b.interstitialSeconds;
    GetTrace().Emit("ad_screen", "state", "open", "format", AdFormatName(s.format), "ad",
                    s.ad ? s.ad->Id() : 0, "outcome", AdShowOutcomeName(s.show), "seconds",
                    s.duration);
    showing = std::move(s);
}

void LocalAdNetworks::Core::StepScreen(double dt) {
    if (!showing) return;
    Showing& s = *showing;
    s.elapsed += dt;
    const LocalAdsBehaviour& b = options.config.local;
    if (s.format == AdFormat::Rewarded && !s.earned && s.elapsed >= s.duration &&
        s.show != AdShowOutcome::Closed) {
        s.earned = true;
        GetTrace().Emit("ad_screen", "state", "earned", "format", "rewarded", "ad",
                        s.ad ? s.ad->Id() : 0);
        if (s.ad && !s.outcome.earnedAfterClose) {
            for (int i = 0; i < s.outcome.earnedEvents; ++i) {
                RaiseLater(s.ad, now, AdEventKind::EarnedReward, {}, s.outcome.otherThread);
            }
        }
    }
    bool close = s.closeRequested;
    switch (s.show) {
        case AdShowOutcome::Earned:
            close |=
                s.elapsed >= s.duration + (s.format == AdFormat::Rewarded ? b.closeAfterReward : 0);
            break;
        case AdShowOutcome::Closed:
            close |= s.elapsed >= s.outcome.watch.value_or(s.duration * 0.5);
            break;
        case AdShowOutcome::Failed:
        case AdShowOutcome::Viewer:
            break;
    }
    if (close) Close();
}

void LocalAdNetworks::Core::Close() {
    Showing s = std::move(*showing);
    showing.reset();
    const bool playedOut = s.format == AdFormat::Rewarded ? s.earned : s.elapsed >= s.duration;
    GetTrace().Emit("ad_screen", "state", "closed", "format", AdFormatName(s.format), "ad",
                    s.ad ? s.ad->Id() : 0, "earned", s.earned, "watched", s.elapsed);
    if (s.ad) {
        RaiseLater(s.ad, now, AdEventKind::Closed, {}, s.outcome.otherThread);
        if (s.earned && s.outcome.earnedAfterClose) {
            for (int i = 0; i < s.outcome.earnedEvents; ++i) {
                RaiseLater(s.ad, now, AdEventKind::EarnedReward, {}, s.outcome.otherThread);
            }
        }
        for (const AdOutcome::Extra& e : s.outcome.extra) {
            RaiseLater(s.ad, now + e.after, e.event,
                       e.event == AdEventKind::FailedToLoad ? options.config.local.failMessage : "",
                       s.outcome.otherThread);
        }
        return;
    }
    const ShowResult result = playedOut ? ShowResult::Finished : ShowResult::Skipped;
    Placement& p = placementStates[s.placement];
    p.readyAt = now + options.config.local.placementSeconds;
    placementCalls.push_back([this, placement = s.placement, result] {
        GetTrace().Emit("ad_event", "network", "placements", "event", "finish", "placement",
                        placement, "result", ShowResultName(result));
        for (PlacementAdsListener* l : std::vector(listeners)) l->OnAdsFinish(placement, result);
    });
}

void LocalAdNetworks::Core::StepPlacements() {
    for (auto& [id, p] : placementStates) {
        if (!p.ready && p.readyAt && *p.readyAt <= now) {
            p.readyAt.reset();
            const bool fills = options.script && options.script->placementsReady
                                   ? *options.script->placementsReady
                                   : Fills(options.config.local.placementFillRate);
            if (!fills) {
                p.readyAt = now + options.config.local.placementSeconds;
                continue;
            }
            p.ready = true;
            placementCalls.push_back([this, placement = id] {
                GetTrace().Emit("ad_event", "network", "placements", "event", "ready", "placement",
                                placement);
                for (PlacementAdsListener* l : std::vector(listeners)) l->OnAdsReady(placement);
            });
        }
    }
    // Callbacks may show or hide, which queues more; those wait for the next
    // Advance.
    std::vector<std::function<void()>> calls;
    calls.swap(placementCalls);
    for (auto& call : calls) call();
}

void LocalAdNetworks::Core::DeliverDue() {
#if LB_AD_THREADS
    for (std::thread& t : strays) t.join();
    strays.clear();
#endif
    if (queue.empty() || queue.front().due > now + 1e-9) return;
    auto end = std::find_if(queue.begin(), queue.end(),
                            [this](const PendingEvent& e) { return e.due > now + 1e-9; });
    std::vector<PendingEvent> due(std::make_move_iterator(queue.begin()),
                                  std::make_move_iterator(end));
    queue.erase(queue.begin(), end);
#if LB_AD_THREADS
    std::vector<PendingEvent> mine;
    for (PendingEvent& e : due) {
        if (e.otherThread) {
            strays.emplace_back([event = std::move(e)] { event.deliver("other"); });
        } else {
            mine.push_back(std::move(e));
        }
    }
    if (mine.empty()) return;
    std::unique_lock l(workerLock);
    batch = std::move(mine);
    const uint64_t sent = ++batchesSent;
    workerWake.notify_one();
    workerDone.wait(l, [&] { return batchesDone >= sent; });
#else
    for (PendingEvent& e : due) e.deliver("main");
#endif
}

#if LB_AD_THREADS
void LocalAdNetworks::Core::WorkerLoop() {
    std::unique_lock l(workerLock);
    for (;;) {
        workerWake.wait(l, [&] { return stop || !batch.empty(); });
        if (batch.empty()) return;
        std::vector<PendingEvent> work = std::move(batch);
        batch.clear();
        l.unlock();
        for (PendingEvent& e : work) e.deliver("network");
        // Drops the network's hold on the objects here, on its own thread.
        work.clear();
        l.lock();
        ++batchesDone;
        workerDone.notify_all();
    }
}
#endif

void LocalAdNetworks::Core::TraceDelivered() {
    if (!anyDelivered.load(std::memory_order_acquire)) return;
    std::vector<DeliveredEvent> events;
    {
        std::lock_guard l(logLock);
        anyDelivered.store(false, std::memory_order_relaxed);
        events.swap(delivered);
    }
    eng::Trace& trace = GetTrace();
    if (!trace.Enabled()) return;
    for (const DeliveredEvent& e : events) {
        nlohmann::json fields = {{"network", "units"},
                                 {"format", AdFormatName(e.format)},
                                 {"ad", e.ad},
                                 {"event", e.event},
                                 {"thread", e.thread}};
        if (e.ad == 0) fields.erase("format");
        if (!e.message.empty()) fields["message"] = e.message;
        if (e.superseded) fields["superseded"] = true;
        trace.Send("ad_event", std::move(fields));
    }
}

void LocalAdNetworks::Core::SyncView() {
    const AdScreenState state = State();
    const bool bannerVisible = state.banner;
    if (bannerVisible != bannerShown) {
        bannerShown = bannerVisible;
        GetTrace().Emit("ad_banner", "visible", bannerVisible);
    }
    // Kept paused for the whole show, even if something else resumes it.
    if (showing && !engine.Paused()) {
        engine.SetPaused(true);
        pausedByAd = true;
    } else if (!showing && pausedByAd) {
        pausedByAd = false;
        engine.SetPaused(false);
    }
    if (!view && (showing || bannerVisible)) {
        view = std::make_unique<LocalAdScreen>(engine, [this] {
            if (showing) showing->closeRequested = true;
        });
    }
    if (view) view->Show(state);
}

AdScreenState LocalAdNetworks::Core::State() const {
    AdScreenState state;
    const std::shared_ptr<LocalAd> current = banner.lock();
    state.banner = current && current->Visible();
    if (showing) {
        state.card = showing->format == AdFormat::Rewarded ? AdScreenState::Card::Rewarded
                                                           : AdScreenState::Card::Interstitial;
        state.remaining = std::max(0.0, showing->duration - showing->elapsed);
        state.duration = showing->duration;
        state.rewardEarned = showing->earned;
    }
    return state;
}

// ---- the first network's client ----------------------------------------------------

void LocalMobileAds::SetRequestConfiguration(const AdRequestConfiguration& configuration) {
    core_.GetTrace().Emit("ad_event", "network", "units", "event", "configured", "testDevices",
                          configuration.testDeviceIds.size());
}

void LocalMobileAds::Initialize(std::function<void()> done) {
    core_.Schedule(core_.now + core_.options.config.local.initSeconds, false,
                   [&core = core_, done = std::move(done)](const char* thread) {
                       core.Record({0, AdFormat::Banner, "initialized", {}, thread, false});
                       if (done) done();
                   });
}

std::shared_ptr<MobileAd> LocalMobileAds::Make(AdFormat format, const std::string& adUnitId) {
    const int id = core_.nextAdId++;
    core_.latest[FormatIndex(format)].store(id);
    auto ad = std::make_shared<LocalAd>(core_, format, adUnitId, id);
    if (format == AdFormat::Banner) core_.banner = ad;
    return ad;
}

std::shared_ptr<MobileAd> LocalMobileAds::MakeBanner(const std::string& adUnitId, AdSize,
                                                     AdPosition) {
    return Make(AdFormat::Banner, adUnitId);
}

std::shared_ptr<MobileAd> LocalMobileAds::MakeInterstitial(const std::string& adUnitId) {
    return Make(AdFormat::Interstitial, adUnitId);
}

std::shared_ptr<MobileAd> LocalMobileAds::MakeRewarded(const std::string& adUnitId) {
    return Make(AdFormat::Rewarded, adUnitId);
}

// ---- the second network's client ---------------------------------------------------

void LocalPlacementAds::AddListener(PlacementAdsListener* listener) {
    if (std::find(core_.listeners.begin(), core_.listeners.end(), listener) ==
        core_.listeners.end()) {
        core_.listeners.push_back(listener);
    }
}

void LocalPlacementAds::RemoveListener(PlacementAdsListener* listener) {
    std::erase(core_.listeners, listener);
}

void LocalPlacementAds::Initialize(const std::string& gameId, bool testMode) {
    core_.GetTrace().Emit("ad_event", "network", "placements", "event", "initialize", "gameId",
                          gameId, "testMode", testMode);
    if (core_.placementsStarted) return;
    core_.placementsStarted = true;
    const AdsConfig& c = core_.options.config;
    for (const std::string* id :
         {&c.bannerPlacement, &c.interstitialPlacement, &c.rewardedPlacement}) {
        core_.placementStates[*id].readyAt = core_.now + c.local.placementSeconds;
    }
}

bool LocalPlacementAds::IsReady(const std::string& placementId) const {
    auto it = core_.placementStates.find(placementId);
    return it != core_.placementStates.end() && it->second.ready;
}

void LocalPlacementAds::Show(const std::string& placementId) {
    const AdsConfig& c = core_.options.config;
    auto it = core_.placementStates.find(placementId);
    const bool card = placementId == c.interstitialPlacement || placementId == c.rewardedPlacement;
    if (it == core_.placementStates.end() || !it->second.ready || !card || core_.showing) {
        core_.placementCalls.push_back([&core = core_, placementId] {
            core.GetTrace().Emit("ad_event", "network", "placements", "event", "finish",
                                 "placement", placementId, "result", "failed");
            for (PlacementAdsListener* l : std::vector(core.listeners)) {
                l->OnAdsFinish(placementId, ShowResult::Failed);
            }
        });
        return;
    }
    it->second.ready = false;
    Showing s;
    s.placement = placementId;
    s.format = placementId == c.rewardedPlacement ? AdFormat::Rewarded : AdFormat::Interstitial;
    s.show = core_.options.viewerDecides ? AdShowOutcome::Viewer : c.local.showOutcome;
    if (s.show == AdShowOutcome::Failed) s.show = AdShowOutcome::Closed;
    core_.Open(std::move(s));
    core_.placementCalls.push_back([&core = core_, placementId] {
        core.GetTrace().Emit("ad_event", "network", "placements", "event", "start", "placement",
                             placementId);
        for (PlacementAdsListener* l : std::vector(core.listeners)) l->OnAdsStart(placementId);
    });
}

void LocalPlacementAds::HideBanner(bool destroy) {
    // This network's banner never reaches the screen here; the call is traced.
    core_.GetTrace().Emit("ad_event", "network", "placements", "event", "hideBanner", "destroy",
                          destroy);
}

// ---- the pair ------------------------------------------------------------------------

LocalAdNetworks::LocalAdNetworks(eng::Engine& engine, Options options)
    : core_(std::make_shared<Core>(engine, std::move(options))) {
    core_->self = core_;
#if LB_AD_THREADS
    core_->worker = std::thread([core = core_.get()] { core->WorkerLoop(); });
#endif
}

LocalAdNetworks::~LocalAdNetworks() {
#if LB_AD_THREADS
    for (std::thread& t : core_->strays) t.join();
    {
        std::lock_guard l(core_->workerLock);
        core_->stop = true;
    }
    core_->workerWake.notify_one();
    core_->worker.join();
#endif
    if (core_->pausedByAd) core_->engine.SetPaused(false);
}

MobileAdsClient& LocalAdNetworks::Mobile() {
    return core_->mobile;
}

PlacementAdsClient& LocalAdNetworks::Placements() {
    return core_->placements;
}

void LocalAdNetworks::Advance(double dt) {
    Core& c = *core_;
    // A stalled window (a dragged title bar) does not play an ad by itself.
    dt = std::clamp(dt, 0.0, 1.0);
    c.now += dt;
    c.StepScreen(dt);
    c.StepPlacements();
    c.DeliverDue();
    c.TraceDelivered();
    c.SyncView();
}

AdScreenState LocalAdNetworks::Screen() const {
    return core_->State();
}

void LocalAdNetworks::CloseScreen() {
    if (core_->showing) core_->showing->closeRequested = true;
}

int LocalAdNetworks::LiveAdObjects() const {
    return core_->live->load();
}

double LocalAdNetworks::Now() const {
    return core_->now;
}

}  // namespace longbar
