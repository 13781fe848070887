package zirvalo.test;

/** Takes its arguments and keeps nothing, so only the caller can hold on to them. */
public final class SinkHost {
    private SinkHost() {}

    public static void Share(String title, String link, String a, String b, String path) {}
}
