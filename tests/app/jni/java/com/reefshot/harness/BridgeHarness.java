package com.reefshot.harness;

import com.reefshot.game.ReefshotActivity;
import java.io.File;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import java.util.regex.Matcher;
import java.util.regex.Pattern;

/**
 * Runs the game library inside a real JVM and checks the bridge from the activity's side.
 * Usage: BridgeHarness full|noplugin DATA_DIR ASSET_DIR. Prints one line per check; exit 1 on a failure.
 */
public final class BridgeHarness {
    private static int failures = 0;
    private static final String FISH = "h\u00e9llo \u9c7c \ud83d\udc1f";

    private static void check(boolean ok, String what) {
        System.out.println((ok ? "ok   " : "FAIL ") + what);
        if (!ok) failures++;
    }

    private static void checkEquals(Object expected, Object actual, String what) {
        boolean ok = expected == null ? actual == null : expected.equals(actual);
        check(ok, what + (ok ? "" : " (expected " + expected + ", got " + actual + ")"));
    }

    private static boolean anyContains(String[] lines, String fragment) {
        for (String l : lines) if (l.contains(fragment)) return true;
        return false;
    }

    /** Sends messages from a thread of the activity's own, as Android's UI thread does, and waits for it. */
    private static String sendFromJavaThread(Object[][] messages) throws InterruptedException {
        final String[] name = new String[1];
        Thread t = new Thread(() -> {
            name[0] = Thread.currentThread().getName();
            for (Object[] m : messages) ReefshotActivity.nativeSendMessageToCPP((Integer) m[0], (String) m[1]);
        }, "activity-ui");
        t.start();
        t.join();
        return name[0];
    }

    private static void deleteTree(File f) {
        File[] children = f.listFiles();
        if (children != null) for (File c : children) deleteTree(c);
        f.delete();
    }

    private static String start(String dataDir, String assetDir) {
        HarnessHooks.captureLogs();
        check(ReefshotActivity.nativeInit(dataDir, assetDir, 7), "the game launches inside the JVM");
        HarnessHooks.listen();
        return String.join("\n", HarnessHooks.takeLogs());
    }

    private static void full(String dataDir, String assetDir) throws Exception {
        Class<?> plugIn = Class.forName("com.oru.normalplugin.NormalPlugIn");
        @SuppressWarnings("unchecked")
        List<String> plugInCalls = (List<String>) plugIn.getField("calls").get(null);
        String channel = (String) plugIn.getField("CHANNEL").get(null);
        ReefshotActivity activity = ReefshotActivity.get();

        String launchLogs = start(dataDir, assetDir);
        check(ReefshotActivity.activityLookups == 1, "GetActivityObj ()Ljava/lang/Object; is called once at launch");
        check(!launchLogs.contains("no mActivity"), "the activity object is found");
        check(launchLogs.contains("id = " + channel), "GetMetaData resolves and logs \"id = " + channel + "\"");
        check(!launchLogs.contains("cant find ChannelID"), "no channel lookup fails");
        check(plugInCalls.contains("GetMetaData:ChannelID:true"), "GetMetaData gets the activity and the key ChannelID");
        checkEquals(channel, HarnessHooks.channelID(), "GetChannelID answers the plug-in's channel");
        checkEquals(2, HarnessHooks.simType(), "GetCN_SimServiceType resolves and answers the plug-in's value");
        check(plugInCalls.contains("GetCN_SimServiceType:true"), "GetCN_SimServiceType gets the activity");

        // The game to the activity.
        HarnessHooks.sendToJava(2, "");
        HarnessHooks.sendToJava(3, FISH);
        checkEquals(Arrays.asList("2:", "3:" + FISH), new ArrayList<>(activity.sent),
                    "SendMessageToJava (ILjava/lang/String;)V carries numbers and texts, UTF-8 intact");
        activity.sent.clear();
        HarnessHooks.takeLogs();
        HarnessHooks.analytics("OpenShopUI", 1);
        checkEquals(Arrays.asList("OpenShopUI:1"), new ArrayList<>(activity.analytics),
                    "OnQ7_Event (Ljava/lang/String;I)V carries the name and value");
        check(anyContains(HarnessHooks.takeLogs(), "event id = OpenShopUI"), "OnQ7_Event logs \"event id = OpenShopUI\"");

        // Every call deletes what it made: a hundred rounds in one native frame stay within the VM's
        // local reference capacity (-Xcheck:jni warns, and the test fails, otherwise).
        HarnessHooks.callsInOneFrame(100);
        checkEquals(100, activity.sent.size(), "a hundred messages in one native frame all arrive");
        activity.sent.clear();
        activity.analytics.clear();
        HarnessHooks.takeLogs();

        // The activity to the game, from a thread that is not the game's.
        String sender = sendFromJavaThread(new Object[][] {{2, ""}, {3, "paused"}, {42, FISH}});
        check(!sender.equals(Thread.currentThread().getName()), "messages are sent from another Java thread");
        checkEquals(0, HarnessHooks.takeHeard().length, "nothing is raised on the sending thread");
        ReefshotActivity.nativeStep(1);
        checkEquals(Arrays.asList("AndroidEventMgr:2:@main", "AndroidEventMgr:3:paused@main",
                                  "AndroidEventMgr:42:" + FISH + "@main"),
                    Arrays.asList(HarnessHooks.takeHeard()),
                    "nativeSendMessageToCPP raises each message on the main thread at the next frame");

        // A purchase: the game sends message 0 with its JSON, the activity answers (twice), one credit.
        int before = HarnessHooks.coins();
        HarnessHooks.buy(1, 10, 0);
        checkEquals(1, activity.sent.size(), "a purchase sends one message");
        String purchase = activity.sent.isEmpty() ? "" : activity.sent.get(0);
        Matcher m = Pattern.compile("^0:\\{\"PayMode\":1,\"Amount\":(\\d+),\"ItemID\":10,\"ItemName\":\"[^\"]*\","
                                    + "\"PayID\":\"[^\"]*\",\"Price\":8\\}$").matcher(purchase);
        check(m.matches(), "the purchase reaches Java as message 0 with its JSON: " + purchase);
        String amount = m.matches() ? m.group(1) : "0";
        checkEquals("24000", amount, "item 10 at level 1 is 4800 x 50 / 10 coins");
        String answer = "{\"PayMode\":1,\"Amount\":" + amount + ",\"ItemID\":10,\"Price\":8}";
        sendFromJavaThread(new Object[][] {{0, answer}, {0, answer}});
        ReefshotActivity.nativeStep(1);
        checkEquals(before + Integer.parseInt(amount), HarnessHooks.coins(), "the paid purchase credits once");
        checkEquals(0, HarnessHooks.openPurchases(), "no purchase stays open");
        HarnessHooks.takeHeard();

        // The system sound state.
        sendFromJavaThread(new Object[][] {{6, "0"}});
        ReefshotActivity.nativeStep(1);
        check(HarnessHooks.musicVolume() == 0f && HarnessHooks.effectsVolume() == 0f, "message 6 \"0\" mutes music and sound");
        sendFromJavaThread(new Object[][] {{6, "1"}});
        ReefshotActivity.nativeStep(1);
        check(HarnessHooks.musicVolume() == 1f && HarnessHooks.effectsVolume() == 1f, "message 6 \"1\" turns both on");
        checkEquals(Arrays.asList("AndroidEventMgr:6:0@main", "AndroidEventMgr:6:1@main"),
                    Arrays.asList(HarnessHooks.takeHeard()), "message 6 is raised with its text");

        // Quit: the record is saved before the engine ends.
        int credited = HarnessHooks.coins();
        new File(dataDir, "_0").delete();
        new File(dataDir, "_1").delete();
        sendFromJavaThread(new Object[][] {{5, ""}});
        int ran = ReefshotActivity.nativeStep(10);
        checkEquals(1, ran, "message 5 ends the game at the frame that delivers it");
        check(ReefshotActivity.nativeIsEnding(), "the engine is ending");
        checkEquals(Arrays.asList("AndroidEventMgr:5:@main"), Arrays.asList(HarnessHooks.takeHeard()),
                    "message 5 is raised before the managers go");
        check(new File(dataDir, "_0").isFile() && new File(dataDir, "_1").isFile(),
              "message 5 saves the player record and the odds engine");
        ReefshotActivity.nativeFinish();
        start(dataDir, assetDir);
        checkEquals(credited, HarnessHooks.coins(), "the saved record holds the credited coins");
        ReefshotActivity.nativeFinish();
    }

    private static void noPlugIn(String dataDir, String assetDir) throws Exception {
        boolean plugInThere = true;
        try {
            Class.forName("com.oru.normalplugin.NormalPlugIn");
        } catch (ClassNotFoundException e) {
            plugInThere = false;
        }
        check(!plugInThere, "the plug-in class is left out of this run");
        String logs = start(dataDir, assetDir);
        check(logs.contains("cant find ChannelID"), "launch logs \"cant find ChannelID\"");
        checkEquals("null", HarnessHooks.channelID(), "GetChannelID without the plug-in is \"null\"");
        checkEquals(4, HarnessHooks.simType(), "GetCN_SimServiceType without the plug-in is 4");
        ReefshotActivity.nativeStep(2);
        ReefshotActivity.nativeFinish();

        // No activity object: the calls log and do nothing.
        ReefshotActivity.hidden = true;
        logs = start(dataDir, assetDir);
        check(logs.contains("no mActivity"), "an activity that is not there logs \"no mActivity\"");
        HarnessHooks.sendToJava(2, "");
        HarnessHooks.analytics("OpenShopUI", 1);
        check(ReefshotActivity.get().sent.isEmpty() && ReefshotActivity.get().analytics.isEmpty(),
              "without the activity nothing reaches Java");
        String[] after = HarnessHooks.takeLogs();
        check(anyContains(after, "event id = OpenShopUI") && anyContains(after, "no mActivity"),
              "OnQ7_Event still logs its event id, then \"no mActivity\"");
        ReefshotActivity.nativeStep(2);
        ReefshotActivity.nativeFinish();
        ReefshotActivity.hidden = false;
    }

    public static void main(String[] args) throws Exception {
        if (args.length != 3) {
            System.err.println("usage: BridgeHarness full|noplugin DATA_DIR ASSET_DIR");
            System.exit(2);
        }
        File data = new File(args[1]);
        deleteTree(data);
        data.mkdirs();
        System.loadLibrary("reefshot");
        System.loadLibrary("reefshot_harness");
        if (args[0].equals("full")) {
            full(data.getPath(), args[2]);
        } else {
            noPlugIn(data.getPath(), args[2]);
        }
        deleteTree(data);
        System.out.println(failures == 0 ? "all checks passed" : failures + " check(s) failed");
        System.exit(failures == 0 ? 0 : 1);
    }
}
