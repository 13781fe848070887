package org.quellora.zirvalo;

import android.content.ActivityNotFoundException;
import android.content.ClipData;
import android.content.Intent;
import android.net.Uri;
import android.os.Build;
import android.os.Bundle;
import android.util.Log;
import android.view.WindowManager;

import androidx.core.content.FileProvider;

import java.io.File;

import org.libsdl.app.SDLActivity;

/**
 * The host activity: SDL's activity, plus the static methods the game calls through JNI. The game
 * calls them from its own thread and never waits for them, so each hands its work to the UI thread
 * and returns.
 */
public class AppActivity extends SDLActivity {
    private static final String TAG = "zirvalo";

    private static volatile AppActivity current;

    @Override
    protected void onCreate(Bundle savedInstanceState) {
        current = this;
        super.onCreate(savedInstanceState);
        // The game fills the whole screen in immersive full screen, the camera cutout's edge too, as
        // Android 15 makes every app do: the same picture on every version from 9 on, rather than a
        // black band on 9 to 14 only.
        if (Build.VERSION.SDK_INT >= 28) {
            WindowManager.LayoutParams attributes = getWindow().getAttributes();
            attributes.layoutInDisplayCutoutMode =
                WindowManager.LayoutParams.LAYOUT_IN_DISPLAY_CUTOUT_MODE_SHORT_EDGES;
            getWindow().setAttributes(attributes);
        }
    }

    @Override
    protected void onDestroy() {
        if (current == this) current = null;
        super.onDestroy();
    }

    // SDL2 is a shared library of its own; SDL_mixer and the rest are linked into libmain.so.
    @Override
    protected String[] getLibraries() {
        return new String[] {"SDL2", "main"};
    }

    // The back key belongs to the game (its popups, and exitByBackKey on the home screen), which has SDL
    // trap the back button and hand it over as a key; should the press still come here, it must not
    // also finish the activity.
    @Override
    public void onBackPressed() {}

    private static void onUiThread(final String what, final Runnable work) {
        final AppActivity activity = current;
        if (activity == null) return;
        activity.runOnUiThread(() -> {
            try {
                work.run();
            } catch (RuntimeException e) {
                Log.w(TAG, what + " failed", e);
            }
        });
    }

    private static void open(AppActivity activity, Intent intent) {
        try {
            activity.startActivity(intent);
        } catch (ActivityNotFoundException e) {
            Log.w(TAG, "nothing can open " + intent, e);
        }
    }

    public static void showMoreGames() {
        onUiThread("more games", () -> {
            final AppActivity activity = current;
            if (activity == null) return;
            final Uri page = Uri.parse(
                "https://play.google.com/store/apps/details?id=" + activity.getPackageName());
            open(activity, new Intent(Intent.ACTION_VIEW, page));
        });
    }

    // The photo: a PNG in the app's files directory, which the FileProvider's paths cover.
    public static void Share(String title, String link, String unused1, String unused2, String path) {
        onUiThread("share", () -> {
            final AppActivity activity = current;
            if (activity == null) return;
            final File photo = new File(path);
            if (!photo.isFile()) {
                Log.w(TAG, "share: no photo at " + path);
                return;
            }
            final Uri uri = FileProvider.getUriForFile(
                activity, activity.getPackageName() + ".fileprovider", photo);
            final Intent send = new Intent(Intent.ACTION_SEND);
            send.setType("image/png");
            send.putExtra(Intent.EXTRA_STREAM, uri);
            // The read grant goes with the clip, through the chooser to the app picked.
            send.setClipData(ClipData.newRawUri(title, uri));
            send.putExtra(Intent.EXTRA_SUBJECT, title);
            send.putExtra(Intent.EXTRA_TEXT, link);
            send.addFlags(Intent.FLAG_GRANT_READ_URI_PERMISSION);
            open(activity, Intent.createChooser(send, title));
        });
    }

    public static void exitByBackKey() {
        onUiThread("exit", () -> {
            final AppActivity activity = current;
            if (activity != null) activity.finish();
        });
    }

    // Advertising: no ad network is built in. Each call is where one would show its kind of ad; until
    // then they show nothing.
    public static void showBanner() {}

    public static void showRectangleBanner() {}

    public static void showInterstitial() {}

    public static void showApplovinVedioAds() {}

    public static void showPopupAds() {}
}
