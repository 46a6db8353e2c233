/*
 * Synthesises music loops and sound effects from formulas and writes them as mono Ogg Vorbis
 * files. A recipe mixes notes, drums and noise into a Track of doubles, may run echo and lowpass
 * over the whole buffer, and ends with finish, which sets the peak level and converts to Samples.
 * synthesiseSound picks the recipe by file name and writeOggVorbis encodes the result.
 * generateSounds walks the file table and stops at the first failure, while the generators at the
 * end go through writeSound, which reports each outcome to the GenContext. Recipes keep their
 * track and noise state local, so generators running in parallel share only constants.
 */
#include "assetgen/SoundGen.h"

#include "assetgen/Canvas.h"
#include "assetgen/Generator.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>

namespace assetgen {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2.0 * kPi;

// Equal temperament with note 69 at 440 Hz: twelve steps double the frequency, so 81 gives 880 Hz
// and 57 gives 220 Hz.
double midiHz(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }

// Noise with a fixed seed per sound, so every build writes the same files (generators run in parallel, so
// each sound has its own generator state).
struct Noise {
    explicit Noise(uint64_t seed) : rng(seed) {}
    // Rescales the draw so that 0 becomes -1 and 1 becomes 1. All calls in a recipe share one
    // sequence, so adding or reordering a hat, brush or burst changes the noise of those after it.
    double next() { return rng.uniform() * 2.0 - 1.0; }
    Rng rng;
};

// A sample buffer that either wraps (a music loop: a note's tail continues at the loop's start) or grows.
class Track {
public:
    // The length is fixed here, truncated to whole samples. A looping track needs at least one
    // sample, because add takes the index modulo the size.
    Track(double seconds, bool loop) : loop_(loop), data_(static_cast<size_t>(seconds * kSampleRate), 0.0) {}

    // Mixes into what is already there, so layers can be added in any order. On a loop of 1000
    // samples, index 1010 lands on 10 and -5 on 995; without looping, anything outside the buffer
    // is dropped, which is how long tails get cut.
    void add(long index, double value) {
        if (loop_) {
            long n = static_cast<long>(data_.size());
            index %= n;
            // In C++ the remainder keeps the sign of a negative index, so it has to be moved back
            // into range.
            if (index < 0) index += n;
        } else if (index < 0 || index >= static_cast<long>(data_.size())) {
            return;
        }
        data_[static_cast<size_t>(index)] += value;
    }
    size_t size() const { return data_.size(); }
    std::vector<double>& data() { return data_; }
    bool loop() const { return loop_; }

private:
    bool loop_;
    std::vector<double> data_;
};

// A new voice needs a case in both switches of note: one sets its tail, the other its waveform,
// and without the second it stays silent.
enum class Voice { Pluck, Bell, Pad, Bass, Brass, Marimba, Square };

// Linear rise over attack, hold until dur, then linear fall over release. With dur 0.1 and release
// 0.6, the level at t = 0.4 is 1 - 0.3 / 0.6 = 0.5. An attack of 0 starts at full level; release
// must not be 0 if t can pass dur.
double envelope(double t, double dur, double attack, double release) {
    if (t < 0) return 0;
    double a = attack > 0 ? std::min(1.0, t / attack) : 1.0;
    double r = 1.0;
    if (t > dur) r = std::max(0.0, 1.0 - (t - dur) / release);
    return a * r;
}

// One note of an instrument, added from time start (seconds) for dur seconds (plus the voice's tail).
void note(Track& tr, double start, double dur, double hz, double amp, Voice v) {
    // Seconds the note sounds beyond dur. Apart from Bell, the voices also use it as their release
    // time, so the envelope reaches zero just as the sample loop ends.
    double tail = 0.0;
    switch (v) {
        case Voice::Pluck: tail = 0.6; break;
        case Voice::Bell: tail = 1.4; break;
        case Voice::Pad: tail = 0.8; break;
        case Voice::Bass: tail = 0.15; break;
        case Voice::Brass: tail = 0.25; break;
        case Voice::Marimba: tail = 0.5; break;
        case Voice::Square: tail = 0.03; break;
    }
    long s0 = static_cast<long>(start * kSampleRate);
    long count = static_cast<long>((dur + tail) * kSampleRate);
    for (long i = 0; i < count; ++i) {
        double t = static_cast<double>(i) / kSampleRate;
        double ph = kTwoPi * hz * t;
        double y = 0;
        switch (v) {
            case Voice::Pluck: {
                // The exponential runs from the note's start, so even a held note dies away: at
                // 0.2 s it is down to 0.37. The upper harmonics decay faster still, giving a
                // bright attack and a mellow tail.
                double e = envelope(t, dur, 0.004, tail) * std::exp(-t * 5.0);
                y = e * (std::sin(ph) + 0.35 * std::sin(2 * ph) * std::exp(-t * 10) +
                         0.15 * std::sin(3 * ph) * std::exp(-t * 16));
                break;
            }
            case Voice::Marimba: {
                double e = envelope(t, dur, 0.002, tail) * std::exp(-t * 7.0);
                // The fourth harmonic, two octaves up, is only the knock of the mallet: after 0.1
                // s its extra decay has cut it to 5 percent.
                y = e * (std::sin(ph) + 0.25 * std::sin(4.0 * ph) * std::exp(-t * 30));
                break;
            }
            case Voice::Bell: {
                // Passing dur + tail as the hold time lets the bell ring on regardless of dur; the
                // fading comes from the decay of each partial below, not from the release.
                double e = envelope(t, dur + tail, 0.002, 0.05);
                // The partials are not whole multiples of the base frequency, which makes the tone
                // metallic.
                y = e * (std::sin(ph) * std::exp(-t * 2.5) + 0.45 * std::sin(2.76 * ph) * std::exp(-t * 4.5) +
                         0.25 * std::sin(5.40 * ph) * std::exp(-t * 8.0) +
                         0.12 * std::sin(8.93 * ph) * std::exp(-t * 14.0));
                break;
            }
            case Voice::Pad: {
                double e = envelope(t, dur, 0.35, tail);
                // A second copy 0.4 percent sharp beats slowly against the first: at 440 Hz they
                // are 1.76 Hz apart. The 1.3 radian offset below keeps the two from starting in
                // phase.
                double p2 = ph * 1.004;
                for (int k = 1; k <= 5; ++k) y += (std::sin(k * ph) + std::sin(k * p2 + 1.3)) / (k * k * 1.0);
                // A slow tremolo of 8 percent either way at 0.7 Hz keeps long chords moving.
                y *= 0.5 * e * (1.0 + 0.08 * std::sin(kTwoPi * 0.7 * t));
                break;
            }
            case Voice::Bass: {
                double e = envelope(t, dur, 0.008, tail) * (0.6 + 0.4 * std::exp(-t * 6.0));
                y = e * (std::sin(ph) + 0.3 * std::sin(2 * ph) + 0.08 * std::sin(3 * ph));
                break;
            }
            case Voice::Brass: {
                double e = envelope(t, dur, 0.03, tail);
                // The tone opens up over the first 80 ms. Harmonic k is weighted by bright^(k-1) /
                // k, so the third starts at about 0.04 and grows to 0.33 while the fundamental
                // stays at 1.
                double bright = 0.35 + 0.65 * std::min(1.0, t / 0.08);
                double vib = 1.0 + 0.004 * std::sin(kTwoPi * 5.5 * t) * std::min(1.0, t / 0.3);
                for (int k = 1; k <= 8; ++k) y += std::sin(k * ph * vib) * std::pow(bright, k - 1) / k;
                y *= 0.6 * e;
                break;
            }
            case Voice::Square: {
                double e = envelope(t, dur, 0.003, tail);
                // Odd harmonics at 1/k are the first five terms of a square wave; stopping at 9
                // leaves the edges rounded.
                for (int k = 1; k <= 9; k += 2) y += std::sin(k * ph) / k;
                y *= 0.8 * e;
                break;
            }
        }
        tr.add(s0 + i, amp * y);
    }
}

// Drum-like noises.
void kick(Track& tr, double start, double amp) {
    long s0 = static_cast<long>(start * kSampleRate);
    double phase = 0;
    for (long i = 0; i < static_cast<long>(0.25 * kSampleRate); ++i) {
        double t = static_cast<double>(i) / kSampleRate;
        // The pitch drops from 135 Hz towards 45 Hz, passing 78 Hz after a thirtieth of a second.
        double hz = 45.0 + 90.0 * std::exp(-t * 30.0);
        // With a changing frequency the phase has to be summed sample by sample; multiplying the
        // current hz by t would bend the pitch wrongly. The chirps and sweeps below do the same.
        phase += kTwoPi * hz / kSampleRate;
        tr.add(s0 + i, amp * std::sin(phase) * std::exp(-t * 14.0));
    }
}

// decay is a rate per second: at 60 the sound is down to less than a thousandth when the 0.12 s
// window closes, while small values give an open, ringing hat.
void hat(Track& tr, Noise& n, double start, double amp, double decay) {
    long s0 = static_cast<long>(start * kSampleRate);
    double prev = 0;
    for (long i = 0; i < static_cast<long>(0.12 * kSampleRate); ++i) {
        double t = static_cast<double>(i) / kSampleRate;
        double x = n.next();
        double hp = x - prev;  // a first difference keeps only the hiss
        prev = x;
        tr.add(s0 + i, amp * hp * std::exp(-t * decay));
    }
}

void brush(Track& tr, Noise& n, double start, double amp) {
    long s0 = static_cast<long>(start * kSampleRate);
    double lp = 0;
    for (long i = 0; i < static_cast<long>(0.3 * kSampleRate); ++i) {
        double t = static_cast<double>(i) / kSampleRate;
        // A one-pole low-pass: each step moves 35 percent of the way to the new noise value. The
        // factor is per sample, so the tone would shift if kSampleRate changed.
        lp += 0.35 * (n.next() - lp);
        double e = std::min(1.0, t / 0.01) * std::exp(-t * 12.0);
        tr.add(s0 + i, amp * lp * e);
    }
}

// A feedback echo; on a loop it runs round the buffer until the echoes settle, so the seam stays clean.
void echo(Track& tr, double delaySeconds, double feedback, double wet) {
    auto& d = tr.data();
    long n = static_cast<long>(d.size());
    long delay = static_cast<long>(delaySeconds * kSampleRate);
    // The echo signal is built apart from the input, because the feedback must read earlier echoes
    // while d still holds the dry sound.
    std::vector<double> y(d.size(), 0.0);
    if (tr.loop()) {
        // The first lap starts from silence, so its opening samples lack the echoes coming round
        // from the end; further laps fill them in and the error shrinks with every repeat. This
        // needs feedback below 1 and a delay no longer than the track, or the index below goes
        // negative.
        for (long pass = 0; pass < 4 * n; ++pass) {
            long i = pass % n;
            y[i] = d[i] + feedback * y[(i - delay + n) % n];
        }
    } else {
        for (long i = 0; i < n; ++i) y[i] = d[i] + (i >= delay ? feedback * y[i - delay] : 0.0);
    }
    // y already contains the dry sound, so that stays at full level and only the repeats are
    // scaled by wet. With feedback 0.28 and wet 0.35, the first echo comes out at 0.098.
    for (long i = 0; i < n; ++i) d[i] = d[i] * (1.0 - wet) + y[i] * wet;
}

// A gentle high cut (two one-pole stages); circular for loops.
void lowpass(Track& tr, double cutoffHz) {
    auto& d = tr.data();
    // Turns the cutoff into the filter's step size: a cutoff at a tenth of the sample rate gives 1
    // - exp(-0.628), about 0.47. Lower cutoffs give smaller steps and more smoothing.
    double a = 1.0 - std::exp(-kTwoPi * cutoffHz / kSampleRate);
    size_t n = d.size();
    for (int stage = 0; stage < 2; ++stage) {
        // A loop must not be empty here, since its last sample seeds the filter.
        double s = tr.loop() ? d[n - 1] : 0.0;
        // Running over the loop's last samples, up to 4096, gives the filter the state it would
        // have when coming round the seam. Starting from zero would leave a bump at the loop
        // point. d is only read here, so the main pass still sees this stage's input.
        if (tr.loop())
            for (size_t i = n - std::min<size_t>(n, 4096); i < n; ++i) s += a * (d[i] - s);  // settle first
        for (size_t i = 0; i < n; ++i) {
            s += a * (d[i] - s);
            d[i] = s;
        }
    }
}

// Scales the loudest sample to peak, so the amplitudes in a recipe matter only relative to each
// other: a maximum of 2.0 with peak 0.8 gives a gain of 0.4. It has to come last, because echo and
// lowpass change the level.
Samples finish(Track& tr, double peak) {
    auto& d = tr.data();
    // The tiny floor avoids dividing by zero; a silent track stays silent.
    double m = 1e-9;
    for (double v : d) m = std::max(m, std::fabs(v));
    Samples out(d.size());
    double g = peak / m;
    for (size_t i = 0; i < d.size(); ++i) out[i] = static_cast<float>(d[i] * g);
    // Loops skip the fade, which would be heard as a dip at the seam.
    if (!tr.loop()) {
        // A short fade at the very end so no effect stops on a click.
        size_t fade = std::min<size_t>(out.size(), 441);
        // Walks backwards from the end: i = 0 sets the last sample to zero and the factor rises
        // towards 1 going earlier.
        for (size_t i = 0; i < fade; ++i) out[out.size() - 1 - i] *= static_cast<float>(i) / fade;
    }
    return out;
}

// ---------------------------------------------------------------- music

struct MelodyNote {
    // beat and length are counted in beats, with beat measured from the start of the loop; in 4/4
    // the second bar starts at beat 4.
    double beat, length, midi;
};

// Lays down chords, bass and drums bar by bar, then the melody across the whole loop, and only
// then applies echo and lowpass so that they cover every layer.
Samples lobbyMusic() {
    // musicLoopSeconds repeats this tempo and bar count, so change both together: 8 * 4 * 0.5 = 16
    // s.
    const double beat = 60.0 / 120.0;  // 120 bpm, 4/4, 8 bars = 16 s
    const double bar = 4 * beat;
    // The track loops, so tails and echoes from the eighth bar ring on into the first.
    Track tr(8 * bar, true);
    Noise n(101);
    // C | Am | F | G | C | Am | Dm G | C
    const std::vector<std::vector<int>> chords = {{60, 64, 67}, {57, 60, 64}, {57, 60, 65}, {55, 59, 62},
                                                  {60, 64, 67}, {57, 60, 64}, {57, 62, 65}, {55, 60, 64}};
    // Two notes per bar, for the first and third beats; the first one returns an octave higher on
    // the fourth beat.
    const int bass[8][2] = {{36, 43}, {45, 40}, {41, 36}, {43, 38}, {36, 43}, {45, 40}, {38, 43}, {36, 43}};
    for (int b = 0; b < 8; ++b) {
        double t0 = b * bar;
        // Off-beat chord stabs give the lobby its bounce.
        for (int k = 0; k < 4; ++k)
            for (int m : chords[b]) note(tr, t0 + (k + 0.5) * beat, 0.18, midiHz(m), 0.10, Voice::Marimba);
        note(tr, t0, 1.4 * beat, midiHz(bass[b][0]), 0.45, Voice::Bass);
        note(tr, t0 + 2 * beat, 0.8 * beat, midiHz(bass[b][1]), 0.38, Voice::Bass);
        note(tr, t0 + 3 * beat, 0.8 * beat, midiHz(bass[b][0] + 12), 0.30, Voice::Bass);
        kick(tr, t0, 0.55);
        kick(tr, t0 + 2 * beat, 0.45);
        // Hats on every half beat; even k falls on the beat and is louder.
        for (int k = 0; k < 8; ++k) hat(tr, n, t0 + k * 0.5 * beat, k % 2 ? 0.05 : 0.09, 60);
        brush(tr, n, t0 + beat, 0.10);
        brush(tr, n, t0 + 3 * beat, 0.10);
    }
    const std::vector<MelodyNote> melody = {
        {0, 1, 76},   {1, 1, 79},     {2, .5, 81},  {2.5, .5, 79}, {3, 1, 76},  {4, 1, 72},    {5, 1, 76},
        {6, 1.5, 74}, {8, 1, 77},     {9, 1, 81},   {10, 1, 84},   {11, 1, 81}, {12, 1.5, 79}, {13.5, .5, 77},
        {14, 1, 76},  {15, 1, 74},    {16, 1, 76},  {17, 1, 79},   {18, 1, 84}, {19, 1, 79},   {20, 1, 81},
        {21, .5, 79}, {21.5, .5, 76}, {22, 2, 72},  {24, 1, 74},   {25, 1, 77}, {26, 1, 71},   {27, 1, 74},
        {28, 2, 72},  {30, 1, 67},    {31, .5, 71}, {31.5, .5, 74}};
    for (const auto& m : melody) {
        // Holding for 0.9 of the length separates repeated notes: a one-beat note is held 0.45 s
        // before its release starts.
        note(tr, m.beat * beat, m.length * beat * 0.9, midiHz(m.midi), 0.30, Voice::Pluck);
        note(tr, m.beat * beat, m.length * beat * 0.9, midiHz(m.midi + 12), 0.05, Voice::Bell);
    }
    // Three quarters of a beat, 0.375 s here, puts the repeats off the beat but still in time with
    // the music.
    echo(tr, 0.75 * beat, 0.28, 0.35);
    lowpass(tr, 9000);
    return finish(tr, 0.80);
}

// Built in the same order as lobbyMusic, but slower, with held pads and a bell melody. Its tempo
// is also repeated in musicLoopSeconds.
Samples seaMusic() {
    const double beat = 60.0 / 90.0;  // 90 bpm, 4/4, 8 bars = 21.33 s
    const double bar = 4 * beat;
    Track tr(8 * bar, true);
    Noise n(202);
    // Dm7 | Bbmaj7 | Fmaj7 | C | Dm7 | Bbmaj7 | Gm7 | A7
    const std::vector<std::vector<int>> chords = {{62, 65, 69, 72}, {58, 62, 65, 69}, {60, 64, 65, 69},
                                                  {60, 64, 67, 74}, {62, 65, 69, 72}, {58, 62, 65, 69},
                                                  {58, 62, 65, 67}, {57, 61, 64, 67}};
    const int roots[8] = {38, 34, 41, 36, 38, 34, 43, 45};
    for (int b = 0; b < 8; ++b) {
        double t0 = b * bar;
        // Played an octave down. The chord is held for 2.42 s of the 2.67 s bar and released over
        // 0.8 s, so it fades out beneath the next one.
        for (int m : chords[b]) note(tr, t0, bar - 0.25, midiHz(m - 12), 0.055, Voice::Pad);
        // A rolling arpeggio, up and down the chord, like waves.
        static const int order[8] = {0, 1, 2, 3, 2, 1, 2, 3};
        for (int k = 0; k < 8; ++k) {
            // Steps 3 to 5 go up an octave to form the crest: the first chord plays 62, 65, 69,
            // 84, 81, 77, 69, 72. order reaches index 3, so every chord needs four notes.
            int m = chords[b][order[k]] + (k >= 3 && k <= 5 ? 12 : 0);
            note(tr, t0 + k * 0.5 * beat, 0.4 * beat, midiHz(m), 0.10, Voice::Marimba);
        }
        note(tr, t0, 1.8 * beat, midiHz(roots[b]), 0.45, Voice::Bass);
        note(tr, t0 + 2.5 * beat, 1.2 * beat, midiHz(roots[b] + 7), 0.32, Voice::Bass);
        kick(tr, t0, 0.40);
        kick(tr, t0 + 2.5 * beat, 0.22);
        brush(tr, n, t0 + beat, 0.08);
        brush(tr, n, t0 + 3 * beat, 0.08);
        // Shifted by a quarter of a beat, so the hats fall between the arpeggio notes.
        for (int k = 0; k < 8; ++k) hat(tr, n, t0 + (k + 0.5) * 0.5 * beat, 0.03, 80);
    }
    const std::vector<MelodyNote> melody = {{0, 2, 81},     {2, 1, 77},  {3, 1, 79},  {4, 1.5, 77}, {5.5, .5, 74},
                                            {6, 2, 72},     {8, 1, 72},  {9, 1, 76},  {10, 2, 81},  {12, 3, 79},
                                            {15, 1, 76},    {16, 1, 77}, {17, 1, 81}, {18, 2, 86},  {20, 1.5, 84},
                                            {21.5, .5, 81}, {22, 2, 77}, {24, 1, 79}, {25, 1, 82},  {26, 1, 81},
                                            {27, 1, 79},    {28, 2, 76}, {30, 1, 73}, {31, 1, 76}};
    for (const auto& m : melody) {
        note(tr, m.beat * beat, m.length * beat * 0.95, midiHz(m.midi), 0.16, Voice::Bell);
        // The pad doubles the melody note and, with its 0.35 s attack, swells in after the bell's
        // strike.
        note(tr, m.beat * beat, m.length * beat * 0.9, midiHz(m.midi), 0.07, Voice::Pad);
    }
    echo(tr, 0.75 * beat, 0.35, 0.4);
    lowpass(tr, 7000);
    return finish(tr, 0.80);
}

// ---------------------------------------------------------------- effects

// A tone whose frequency glides exponentially from f0 to f1 over dur, with harmonics for a brighter edge.
void chirp(Track& tr, double start, double dur, double f0, double f1, double amp, int harmonics, double decay) {
    long s0 = static_cast<long>(start * kSampleRate);
    double phase = 0;
    long count = static_cast<long>(dur * kSampleRate);
    for (long i = 0; i < count; ++i) {
        double t = static_cast<double>(i) / kSampleRate;
        // Equal times give equal musical intervals: a glide from 260 to 900 Hz passes 484 Hz
        // halfway, their geometric mean. Both frequencies and dur must be above zero.
        double hz = f0 * std::pow(f1 / f0, t / dur);
        phase += kTwoPi * hz / kSampleRate;
        double y = 0;
        for (int k = 1; k <= harmonics; ++k) y += std::sin(k * phase) / k;
        // A 3 ms rise and a 10 ms fall at the ends avoid clicks where the chirp starts and stops
        // inside a longer track.
        double e = std::min(1.0, t / 0.003) * std::exp(-t * decay) * std::min(1.0, (dur - t) / 0.01);
        tr.add(s0 + i, amp * y * e);
    }
}

// Noise through two one-pole low-pass stages, so cutoffHz sets how dull it is. A low cutoff
// removes much of the energy and needs a larger amp to match. attack is a divisor and must be
// above zero.
void noiseBurst(Track& tr, Noise& n, double start, double dur, double amp, double cutoffHz, double decay,
                double attack = 0.002) {
    long s0 = static_cast<long>(start * kSampleRate);
    double a = 1.0 - std::exp(-kTwoPi * cutoffHz / kSampleRate);
    double lp = 0, lp2 = 0;
    long count = static_cast<long>(dur * kSampleRate);
    for (long i = 0; i < count; ++i) {
        double t = static_cast<double>(i) / kSampleRate;
        lp += a * (n.next() - lp);
        lp2 += a * (lp - lp2);
        double e = std::min(1.0, t / attack) * std::exp(-t * decay) * std::min(1.0, (dur - t) / 0.02);
        tr.add(s0 + i, amp * lp2 * e);
    }
}

// pitch is in Hz, not a note number. The partials are off the harmonic series and the higher ones
// fade faster, which gives the metallic ring; the 0.8 ms rise keeps the strike sharp.
void coinClink(Track& tr, double start, double amp, double pitch) {
    long s0 = static_cast<long>(start * kSampleRate);
    for (long i = 0; i < static_cast<long>(0.35 * kSampleRate); ++i) {
        double t = static_cast<double>(i) / kSampleRate;
        double ph = kTwoPi * pitch * t;
        double y = std::sin(ph) * std::exp(-t * 9) + 0.6 * std::sin(1.47 * ph) * std::exp(-t * 12) +
                   0.4 * std::sin(2.09 * ph) * std::exp(-t * 18) + 0.2 * std::sin(3.1 * ph) * std::exp(-t * 30);
        tr.add(s0 + i, amp * y * std::min(1.0, t / 0.0008));
    }
}

// Peaks differ on purpose: sounds heard many times a second (shots, bolts) or as warnings sit lower.
Samples effect(const std::string& name) {
    // Names are compared exactly, so the spellings must match kSoundFiles. The track length in
    // each recipe is a hard limit: the second note here could sound until 0.61 s but is cut at
    // 0.22 s, with finish fading the end.
    if (name == "03_Bottoncomfirm.ogg") {
        Track tr(0.22, false);
        note(tr, 0.0, 0.04, midiHz(84), 0.5, Voice::Marimba);
        note(tr, 0.05, 0.06, midiHz(91), 0.6, Voice::Marimba);
        return finish(tr, 0.7);
    }
    if (name == "04_Bottoncancel.ogg") {
        Track tr(0.25, false);
        note(tr, 0.0, 0.05, midiHz(79), 0.55, Voice::Marimba);
        note(tr, 0.06, 0.08, midiHz(72), 0.55, Voice::Marimba);
        return finish(tr, 0.65);
    }
    if (name == "05_Canonchange.ogg") {
        Track tr(0.4, false);
        Noise n(5);
        // A click, a rising sweep and a second click: the sweep runs from 0.02 to 0.24 s and hands
        // over exactly to the closing burst.
        noiseBurst(tr, n, 0.0, 0.05, 0.8, 3000, 60);
        chirp(tr, 0.02, 0.22, 260, 900, 0.35, 5, 6);
        noiseBurst(tr, n, 0.24, 0.06, 0.9, 4000, 70);
        note(tr, 0.25, 0.05, midiHz(88), 0.25, Voice::Bell);
        return finish(tr, 0.75);
    }
    if (name == "06_Ratiochange.ogg") {
        Track tr(0.45, false);
        coinClink(tr, 0.0, 0.5, 1760);
        coinClink(tr, 0.07, 0.6, 2349);
        return finish(tr, 0.7);
    }
    if (name == "07_Nonbullet.ogg") {
        Track tr(0.5, false);
        chirp(tr, 0.0, 0.17, 160, 140, 0.6, 9, 2);
        chirp(tr, 0.22, 0.22, 150, 120, 0.6, 9, 2);
        lowpass(tr, 2500);
        return finish(tr, 0.5);
    }
    if (name == "08_Coindrop.ogg") {
        Track tr(0.8, false);
        const double times[] = {0.0, 0.06, 0.13, 0.22, 0.30};
        const double pitches[] = {2093, 2637, 2349, 2794, 3136};
        // Each coin is quieter than the one before, from 0.5 down to 0.26.
        for (int i = 0; i < 5; ++i) coinClink(tr, times[i], 0.5 - i * 0.06, pitches[i]);
        return finish(tr, 0.75);
    }
    if (name == "09_Levelup.ogg") {
        Track tr(2.0, false);
        const int run[] = {67, 72, 76, 79};
        for (int i = 0; i < 4; ++i) note(tr, i * 0.11, 0.10, midiHz(run[i]), 0.35, Voice::Brass);
        for (int m : {72, 76, 79, 84}) note(tr, 0.46, 0.9, midiHz(m), 0.25, Voice::Brass);
        note(tr, 0.46, 0.9, midiHz(48), 0.4, Voice::Bass);
        // Sparkle over the held chord: 96, 99, 102, 105, played twice.
        for (int i = 0; i < 8; ++i) note(tr, 0.5 + i * 0.07, 0.05, midiHz(96 + (i % 4) * 3), 0.08, Voice::Bell);
        echo(tr, 0.12, 0.25, 0.3);
        return finish(tr, 0.8);
    }
    if (name == "10_Rewardsmall.ogg") {
        Track tr(1.4, false);
        const int run[] = {84, 88, 91, 96};
        for (int i = 0; i < 4; ++i) note(tr, i * 0.08, 0.1, midiHz(run[i]), 0.3, Voice::Bell);
        coinClink(tr, 0.34, 0.25, 2637);
        return finish(tr, 0.75);
    }
    if (name == "11_Rewardmiddle.ogg") {
        Track tr(2.0, false);
        const int run[] = {72, 76, 79, 84, 88};
        for (int i = 0; i < 5; ++i) note(tr, i * 0.09, 0.12, midiHz(run[i]), 0.35, Voice::Pluck);
        for (int m : {72, 76, 79, 84}) note(tr, 0.5, 0.7, midiHz(m), 0.18, Voice::Pluck);
        for (int m : {84, 88, 91}) note(tr, 0.5, 0.5, midiHz(m), 0.12, Voice::Bell);
        note(tr, 0.5, 0.7, midiHz(48), 0.35, Voice::Bass);
        echo(tr, 0.1, 0.25, 0.3);
        return finish(tr, 0.8);
    }
    if (name == "12_Rewardbig.ogg") {
        Track tr(3.0, false);
        Noise n(12);
        const double starts[] = {0.0, 0.14, 0.28, 0.42};
        const int pitches[] = {67, 67, 67, 72};
        for (int i = 0; i < 4; ++i)
            note(tr, starts[i], i == 3 ? 0.25 : 0.1, midiHz(pitches[i]), 0.35, Voice::Brass);
        for (int m : {64, 67, 72, 76}) note(tr, 0.75, 1.1, midiHz(m), 0.22, Voice::Brass);
        note(tr, 0.75, 1.1, midiHz(36), 0.45, Voice::Bass);
        kick(tr, 0.75, 0.6);
        hat(tr, n, 0.75, 0.3, 8);
        // Stepping by 5 modulo 14 scatters the notes: 84, 89, 94, 85, 90, 95 and so on, with no
        // repeats among the twelve.
        for (int i = 0; i < 12; ++i) note(tr, 0.8 + i * 0.06, 0.05, midiHz(84 + (i * 5) % 14), 0.09, Voice::Bell);
        for (int i = 0; i < 6; ++i) coinClink(tr, 1.2 + i * 0.09, 0.18, 2000 + i * 230);
        echo(tr, 0.15, 0.3, 0.3);
        return finish(tr, 0.8);
    }
    if (name == "13_Flashchain.ogg") {
        Track tr(1.4, false);
        Noise n(13);
        // The very short attack replaces the default 2 ms to make the strike harder.
        noiseBurst(tr, n, 0.0, 0.12, 1.0, 9000, 30, 0.0005);  // the crack
        noiseBurst(tr, n, 0.03, 0.08, 0.6, 6000, 40, 0.0005);
        noiseBurst(tr, n, 0.02, 1.35, 1.6, 180, 2.8, 0.04);  // the rumble
        chirp(tr, 0.0, 0.5, 900, 60, 0.25, 7, 5);
        return finish(tr, 0.8);
    }
    if (name == "14_Flashline.ogg") {
        Track tr(0.4, false);
        Noise n(14);
        long count = static_cast<long>(0.38 * kSampleRate);
        double phase = 0;
        for (long i = 0; i < count; ++i) {
            double t = static_cast<double>(i) / kSampleRate;
            // The pitch swings between 40 and 140 Hz, 31 times a second, which makes the buzz
            // rough.
            double hz = 90 + 50 * std::sin(kTwoPi * 31 * t);
            phase += kTwoPi * hz / kSampleRate;
            // The fraction of the current cycle becomes a ramp from -1 to 1: a phase of 2.25
            // cycles gives -0.5.
            double saw = 2.0 * (phase / kTwoPi - std::floor(phase / kTwoPi)) - 1.0;
            double e = std::min(1.0, t / 0.003) * std::exp(-t * 7);
            // The noise crackles at 60 Hz: it is at full level for about 40 percent of each cycle
            // and at a fifth of that otherwise.
            tr.add(i, 0.5 * saw * e + 0.25 * n.next() * e * (std::sin(kTwoPi * 60 * t) > 0.3 ? 1 : 0.2));
        }
        lowpass(tr, 6000);
        return finish(tr, 0.55);
    }
    if (name == "15_Phasershot_01.ogg") {
        Track tr(0.8, false);
        long count = static_cast<long>(0.75 * kSampleRate);
        // The unmixed sweep is kept in its own buffer because the second pass reads earlier
        // samples from it.
        std::vector<double> dry(count);
        double phase = 0;
        for (long i = 0; i < count; ++i) {
            double t = static_cast<double>(i) / kSampleRate;
            double hz = 1800 * std::pow(200.0 / 1800.0, t / 0.75) * (1 + 0.03 * std::sin(kTwoPi * 22 * t));
            phase += kTwoPi * hz / kSampleRate;
            double y = 0;
            for (int k = 1; k <= 6; ++k) y += std::sin(k * phase) / k;
            dry[i] = y * std::min(1.0, t / 0.005) * std::exp(-t * 3.5);
        }
        for (long i = 0; i < count; ++i) {
            double t = static_cast<double>(i) / kSampleRate;
            // The delay swings between 0.3 and 2.7 ms three times a second. Adding this shifting
            // copy moves notches through the spectrum, a flanger effect. The swing is smaller than
            // the centre value, so d is never negative.
            long d = static_cast<long>((0.0015 + 0.0012 * std::sin(kTwoPi * 3 * t)) * kSampleRate);
            tr.add(i, 0.4 * (dry[i] + (i >= d ? dry[i - d] : 0)));
        }
        return finish(tr, 0.7);
    }
    if (name == "16_BounceSmall_01.ogg") {
        Track tr(0.35, false);
        long count = static_cast<long>(0.32 * kSampleRate);
        double phase = 0;
        for (long i = 0; i < count; ++i) {
            double t = static_cast<double>(i) / kSampleRate;
            // The wobble multiplies only the falling 380 Hz part, so it dies out as the pitch
            // settles at 320 Hz.
            double hz = 320 + 380 * std::exp(-t * 12) * (1 + 0.4 * std::sin(kTwoPi * 28 * t));
            phase += kTwoPi * hz / kSampleRate;
            tr.add(i,
                   (std::sin(phase) + 0.2 * std::sin(2 * phase)) * std::min(1.0, t / 0.003) * std::exp(-t * 10));
        }
        return finish(tr, 0.65);
    }
    if (name == "17_Normalshot_01.ogg") {
        Track tr(0.25, false);
        Noise n(17);
        chirp(tr, 0.0, 0.2, 1300, 260, 0.45, 4, 14);
        noiseBurst(tr, n, 0.0, 0.08, 0.9, 1800, 45);
        kick(tr, 0.0, 0.3);
        return finish(tr, 0.5);
    }
    if (name == "18_Shark.ogg") {
        Track tr(1.9, false);
        Noise n(18);
        const double starts[] = {0.0, 0.45, 0.8, 1.05, 1.25};
        for (int i = 0; i < 5; ++i) {
            // Alternates between two notes a semitone apart while the gaps in starts shrink from
            // 0.45 to 0.20 s, building tension up to the longer last note.
            int m = (i % 2 == 0) ? 40 : 41;
            note(tr, starts[i], i == 4 ? 0.5 : 0.22, midiHz(m), 0.5, Voice::Brass);
            note(tr, starts[i], i == 4 ? 0.5 : 0.22, midiHz(m - 12), 0.6, Voice::Bass);
        }
        noiseBurst(tr, n, 1.2, 0.7, 0.8, 300, 3, 0.1);
        lowpass(tr, 2200);
        return finish(tr, 0.6);
    }
    if (name == "19_Login.ogg") {
        Track tr(2.4, false);
        Noise n(19);
        // A wave rushing in: noise whose brightness swells and falls.
        long count = static_cast<long>(1.6 * kSampleRate);
        double lp = 0;
        for (long i = 0; i < count; ++i) {
            double t = static_cast<double>(i) / kSampleRate;
            double shape = std::sin(kPi * t / 1.6);
            // The cutoff moves from 300 to 2800 Hz and back with the half-sine shape. Only the
            // step size changes while lp carries on, so the sweep has no jumps.
            double a = 1.0 - std::exp(-kTwoPi * (300 + 2500 * shape * shape) / kSampleRate);
            lp += a * (n.next() - lp);
            tr.add(i, 0.6 * lp * shape * shape);
        }
        const int run[] = {72, 76, 79, 84, 88, 91};
        for (int i = 0; i < 6; ++i) note(tr, 0.5 + i * 0.1, 0.15, midiHz(run[i]), 0.22, Voice::Bell);
        for (int m : {72, 79, 84}) note(tr, 1.1, 0.8, midiHz(m), 0.08, Voice::Pad);
        echo(tr, 0.13, 0.3, 0.3);
        return finish(tr, 0.8);
    }
    // An empty result tells the callers that no recipe has this name.
    return {};
}

// The order matters: the generators at the end take entries 0 and 1 as the music loops and treat
// everything from index 2 as effects. Every name needs a recipe reachable through synthesiseSound.
const char* const kSoundFiles[] = {"01_Lobbymusic.ogg",     "02_Backgroundmusic1.ogg", "03_Bottoncomfirm.ogg",
                                   "04_Bottoncancel.ogg",   "05_Canonchange.ogg",      "06_Ratiochange.ogg",
                                   "07_Nonbullet.ogg",      "08_Coindrop.ogg",         "09_Levelup.ogg",
                                   "10_Rewardsmall.ogg",    "11_Rewardmiddle.ogg",     "12_Rewardbig.ogg",
                                   "13_Flashchain.ogg",     "14_Flashline.ogg",        "15_Phasershot_01.ogg",
                                   "16_BounceSmall_01.ogg", "17_Normalshot_01.ogg",    "18_Shark.ogg",
                                   "19_Login.ogg"};

constexpr float kQuality = 0.4f;

}  // namespace

// Length of a music loop worked out from its tempo, without rendering it: 16 s and 21.33 s. Other
// names give 0.
double musicLoopSeconds(const std::string& fileName) {
    if (fileName == "01_Lobbymusic.ogg") return 8 * 4 * 60.0 / 120.0;
    if (fileName == "02_Backgroundmusic1.ogg") return 8 * 4 * 60.0 / 90.0;
    return 0;
}

Samples synthesiseSound(const std::string& fileName) {
    if (fileName == "01_Lobbymusic.ogg") return lobbyMusic();
    if (fileName == "02_Backgroundmusic1.ogg") return seaMusic();
    return effect(fileName);
}

// Encodes one channel and returns false if opening, encoder setup or a write fails. After a failed
// write the file stays on disk incomplete.
bool writeOggVorbis(const std::string& path, const Samples& samples, float quality) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        std::fprintf(stderr, "assetgen: cannot write %s\n", path.c_str());
        return false;
    }
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, 1, kSampleRate, quality) != 0) {
        vorbis_info_clear(&vi);
        std::fclose(f);
        std::fprintf(stderr, "assetgen: vorbis encoder refused quality %.2f\n", quality);
        return false;
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_comment_add_tag(&vc, "ENCODER", "reefshot assetgen");
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, 0x52656566);  // fixed serial number: identical files on every build
    ogg_packet header, headerComm, headerCode;
    vorbis_analysis_headerout(&vd, &vc, &header, &headerComm, &headerCode);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &headerComm);
    ogg_stream_packetin(&os, &headerCode);
    ogg_page og;
    bool ok = true;
    // Flushing forces the three header packets out, so that the audio starts on a new page as
    // Vorbis in Ogg requires.
    while (ogg_stream_flush(&os, &og) != 0) {
        // Once a write fails, ok stops further writes, but encoding still runs to the end so that
        // the clean-up below is reached.
        ok = ok && std::fwrite(og.header, 1, og.header_len, f) == static_cast<size_t>(og.header_len);
        ok = ok && std::fwrite(og.body, 1, og.body_len, f) == static_cast<size_t>(og.body_len);
    }
    const size_t chunk = 4096;
    size_t pos = 0;
    bool eos = false;
    while (!eos) {
        size_t n = std::min(chunk, samples.size() - pos);
        if (n == 0) {
            // Submitting zero samples marks the end of input. The encoder then flags its last
            // packet, which sets eos below and ends the loop; empty input goes straight here.
            vorbis_analysis_wrote(&vd, 0);
        } else {
            float** buffer = vorbis_analysis_buffer(&vd, static_cast<int>(n));
            std::copy(samples.begin() + pos, samples.begin() + pos + n, buffer[0]);
            vorbis_analysis_wrote(&vd, static_cast<int>(n));
            pos += n;
        }
        ogg_packet op;
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            // No packet is taken here, because the bitrate manager hands packets out in the loop
            // below.
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            while (vorbis_bitrate_flushpacket(&vd, &op)) {
                ogg_stream_packetin(&os, &op);
                // Only full pages come out, until the final packet forces the remainder.
                while (ogg_stream_pageout(&os, &og) != 0) {
                    ok = ok && std::fwrite(og.header, 1, og.header_len, f) == static_cast<size_t>(og.header_len);
                    ok = ok && std::fwrite(og.body, 1, og.body_len, f) == static_cast<size_t>(og.body_len);
                    if (ogg_page_eos(&og)) eos = true;
                }
            }
        }
    }
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    // Cleared last, since the encoder state refers to it.
    vorbis_info_clear(&vi);
    // fclose stands first so that it runs even after an error; buffered data may fail to reach the
    // disk only at this point.
    ok = (std::fclose(f) == 0) && ok;
    if (!ok) std::fprintf(stderr, "assetgen: write error on %s\n", path.c_str());
    return ok;
}

bool generateSounds(const std::string& root) {
    std::error_code ec;
    // An error here is not checked directly; a missing directory shows up when the first file
    // cannot be opened.
    std::filesystem::create_directories(root + "/music", ec);
    for (const char* file : kSoundFiles) {
        Samples s = synthesiseSound(file);
        if (s.empty()) {
            std::fprintf(stderr, "assetgen: no recipe for sound %s\n", file);
            return false;
        }
        if (!writeOggVorbis(root + "/music/" + file, s, kQuality)) return false;
    }
    return true;
}

namespace {

// Unlike generateSounds, a failure is recorded in ctx and the caller can go on with the next
// sound. Generators may run this at the same time; creating a directory that already exists is not
// an error.
void writeSound(GenContext& ctx, const char* file) {
    const std::string relative = std::string("music/") + file;
    Samples s = synthesiseSound(file);
    std::error_code ec;
    std::filesystem::create_directories(ctx.path("music"), ec);
    if (s.empty()) {
        ctx.fail("no recipe for sound " + relative);
    } else if (!writeOggVorbis(ctx.path(relative).string(), s, kQuality)) {
        ctx.fail("cannot write " + relative);
    } else {
        ctx.noteWritten(relative);
    }
}

}  // namespace

// The two music loops take most of the time: each is a generator of its own so they render in parallel.
ASSETGEN_GENERATOR(soundLobbyMusic, ctx) { writeSound(ctx, kSoundFiles[0]); }
ASSETGEN_GENERATOR(soundSeaMusic, ctx) { writeSound(ctx, kSoundFiles[1]); }
ASSETGEN_GENERATOR(soundEffects, ctx) {
    // Starts after the two music loops, and renders the effects one after another.
    for (size_t i = 2; i < std::size(kSoundFiles); ++i) writeSound(ctx, kSoundFiles[i]);
}

}  // namespace assetgen
