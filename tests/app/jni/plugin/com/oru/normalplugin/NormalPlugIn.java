package com.oru.normalplugin;

import java.util.ArrayList;
import java.util.Collections;
import java.util.List;

/** The distribution channel's plug-in: the channel id from the build's settings and the SIM type. */
public class NormalPlugIn {
    public static final String CHANNEL = "carrier_unicom";
    public static final int SIM_TYPE = 2;
    public static final List<String> calls = Collections.synchronizedList(new ArrayList<>());

    public static String GetMetaData(android.app.Activity activity, String key) {
        calls.add("GetMetaData:" + key + ":" + (activity != null));
        return "ChannelID".equals(key) ? CHANNEL : null;
    }

    public static int GetCN_SimServiceType(android.app.Activity activity) {
        calls.add("GetCN_SimServiceType:" + (activity != null));
        return SIM_TYPE;
    }
}
