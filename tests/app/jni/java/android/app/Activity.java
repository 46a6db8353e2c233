package android.app;

/** The little of Android's activity class that the game's signatures name. */
public class Activity {}
