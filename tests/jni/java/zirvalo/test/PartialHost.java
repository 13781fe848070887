package zirvalo.test;

/** A host that lacks most methods, has Share with the wrong arguments, and one method that throws. */
public final class PartialHost {
    private PartialHost() {}

    public static void showMoreGames() { Journal.add("showMoreGames"); }

    public static void showBanner() { throw new IllegalStateException("no banner today"); }

    public static void Share(String onlyOne) { Journal.add("Share", onlyOne); }

    /** Same name as a host method, but not static: not a host method. */
    public void showPopupAds() { Journal.add("showPopupAds"); }
}
