package zirvalo.test;

import java.io.FileOutputStream;
import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.util.ArrayList;
import java.util.List;

/**
 * What the test hosts were asked, one line a call: "method(arg|arg|...)". Kept in memory for a test in
 * the same process, and appended to the file $ZIRVALO_HOST_JOURNAL when that is set (a game run).
 */
public final class Journal {
    private static final List<String> lines = new ArrayList<>();

    private Journal() {}

    static synchronized void add(String method, String... args) {
        final String line = method + "(" + String.join("|", args) + ")";
        lines.add(line);
        final String file = System.getenv("ZIRVALO_HOST_JOURNAL");
        if (file == null || file.isEmpty()) return;
        try (FileOutputStream out = new FileOutputStream(file, true)) {
            out.write((line + "\n").getBytes(StandardCharsets.UTF_8));
        } catch (IOException e) {
            throw new RuntimeException("cannot write the journal " + file, e);
        }
    }

    /** Every line since the last take, '\n' between them, as standard UTF-8; the journal is emptied. */
    public static synchronized byte[] take() {
        final String all = String.join("\n", lines);
        lines.clear();
        return all.getBytes(StandardCharsets.UTF_8);
    }
}
