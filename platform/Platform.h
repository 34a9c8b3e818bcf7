#pragma once
// Where the game finds its outside clients. The app installs the ones it
// wants (local files on the desktop, scripted ones in tests); until then a
// local default is used, so game code never meets a missing client.
// The caller keeps ownership of what it installs and must uninstall it
// (Set...(nullptr)) before destroying it.

namespace longbar {

class ProgressionAnalytics;
class Vibrator;

class Platform {
  public:
    static ProgressionAnalytics& Analytics();
    static void SetProgressionAnalytics(ProgressionAnalytics* client);

    static Vibrator& GetVibrator();
    static void SetVibrator(Vibrator* vibrator);
};

}  // namespace longbar
