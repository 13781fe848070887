package zirvalo.test;

/** A host with every method the game calls, each recording its call. */
public final class RecordingHost {
    private RecordingHost() {}

    public static void showMoreGames() { Journal.add("showMoreGames"); }
    public static void showBanner() { Journal.add("showBanner"); }
    public static void showRectangleBanner() { Journal.add("showRectangleBanner"); }
    public static void showInterstitial() { Journal.add("showInterstitial"); }
    public static void showApplovinVedioAds() { Journal.add("showApplovinVedioAds"); }
    public static void showPopupAds() { Journal.add("showPopupAds"); }
    public static void exitByBackKey() { Journal.add("exitByBackKey"); }

    public static void Share(String title, String link, String a, String b, String path) {
        Journal.add("Share", title, link, a, b, path);
    }
}
