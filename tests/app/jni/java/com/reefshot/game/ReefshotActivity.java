package com.reefshot.game;

import java.util.ArrayList;
import java.util.Collections;
import java.util.List;

/** Plays the game's activity: answers the game's calls and records every message the game sends. */
public class ReefshotActivity extends android.app.Activity {
    private static ReefshotActivity instance = new ReefshotActivity();
    /** When set, GetActivityObj answers null, as an activity that is not there yet. */
    public static boolean hidden = false;
    public static int activityLookups = 0;

    public final List<String> sent = Collections.synchronizedList(new ArrayList<>());
    public final List<String> analytics = Collections.synchronizedList(new ArrayList<>());

    public static ReefshotActivity get() { return instance; }

    public static Object GetActivityObj() {
        activityLookups++;
        return hidden ? null : instance;
    }

    public void SendMessageToJava(int event, String text) { sent.add(event + ":" + text); }

    public void OnQ7_Event(String name, int value) { analytics.add(name + ":" + value); }

    public static native void nativeSendMessageToCPP(int type, String text);

    public static native boolean nativeInit(String dataDir, String assetDir, long seed);

    public static native int nativeStep(int frames);

    public static native boolean nativeIsEnding();

    public static native void nativeFinish();
}
