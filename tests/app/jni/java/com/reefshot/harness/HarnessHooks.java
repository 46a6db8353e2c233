package com.reefshot.harness;

/** The harness's own view into the game (libreefshot_harness): events heard, coins, volumes, purchases. */
final class HarnessHooks {
    static native void captureLogs();
    static native String[] takeLogs();
    static native void listen();
    static native String[] takeHeard();
    static native void sendToJava(int event, String text);
    static native void callsInOneFrame(int n);
    static native void analytics(String name, int value);
    static native String channelID();
    static native int simType();
    static native int coins();
    static native float musicVolume();
    static native float effectsVolume();
    static native void buy(int mode, int item, int amount);
    static native int openPurchases();
}
