/*
 * Plays sound handles through OpenAL, or, when there is no device, on the kit clock. A load reads
 * the format, makes a Sound handle and queues a background decode; its finishing callback builds
 * the voice, either one buffer of whole PCM or, for sounds over ten seconds, a source fed from
 * rotating buffers. A thread refills streamed voices every 15 ms, except on a loopback device,
 * where KitSoundRenderLoopback refills them before each render. All state sits in one never-freed
 * Kit under a recursive mutex taken by every public call, and Find completes a pending load so
 * callers see the voice. Headless runs log each operation for tests.
 */
#include "platform/sound.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "platform/async_load.h"
#include "platform/bytes_owner.h"
#include "platform/handles.h"
#include "platform/headless.h"
#include "platform/kit_lifecycle.h"
#include "platform/sound_decode.h"
#include "platform/sound_probe.h"
#include "platform/window.h"
#include "platform/window_internal.h"

namespace {

// Sounds longer than this are decoded while they play.
constexpr double kStreamAboveSeconds = 10.0;
// At 44100 Hz one 8192-frame chunk is about 186 ms, so four queued chunks cover about 0.74 s
// between refills.
constexpr int kStreamBuffers = 4;
constexpr int kStreamChunkFrames = 8192;
// The headless log keeps at most 65536 entries and drops the oldest.
constexpr size_t kLogLimit = 1 << 16;
// Multiplied by unitsPerMetre before it reaches OpenAL, so it is in world units per second.
constexpr float kSpeedOfSound = 343.3f;  // metres per second

// Each buffer is either in freeBuffers or in `queued`, in the source's queue order; StreamPosition
// relies on that order to map the play offset to a file frame.
struct StreamState {
  std::unique_ptr<SoundDecoder> decoder;
  ALuint buffers[kStreamBuffers] = {};
  std::vector<ALuint> freeBuffers;
  std::deque<std::pair<int64_t, int>> queued;  // first frame and length of each queued buffer
  int64_t nextFrame = 0;                       // where the decoder reads next
  bool decoderDone = false;
  std::vector<int16_t> scratch;
};

struct Sound {
  int handle = -1;
  std::shared_ptr<const void> owner;  // keeps `data` alive (null: the caller does); goes last
  const void* data = nullptr;
  int size = 0;
  bool is3D = false;
  bool streamed = false;
  SoundFormat format;
  // 3D sounds are decoded to mono and others to at most stereo (set at load).
  int channels = 1;

  // Settings.
  int level = 255;
  // Frames played per second; starts at the native rate, and the pitch is rateHz divided by the
  // native rate.
  int rateHz = 0;
  int loopMs = 0;
  int mode = SoundPlayOnce;
  Vec3f position{0, 0, 0};
  float range = 0;

  // Playing state. Without a voice the position runs on the kit clock:
  // basePos (file frames) at baseMs, advancing rateHz frames per second.
  bool playing = false;
  // Loop start in file frames, taken from loopMs when a play starts.
  int64_t loopFrame = 0;
  double basePos = 0;
  double baseMs = 0;

  // OpenAL voice (0 when there is no device or the decode failed).
  ALuint source = 0;
  ALuint buffer = 0;
  // Loop start currently set on the OpenAL buffer, so SetBufferLoop skips the work when it is
  // unchanged.
  int64_t bufferLoopFrame = 0;
  std::unique_ptr<StreamState> stream;
  int64_t haltFrame = 0;  // streamed voices: where a resume starts
};

// Decode result handed from the background work to the finishing callback: pcm for whole sounds, a
// decoder for streamed ones.
struct Decoded {
  std::shared_ptr<const void> owner;  // the encoded bytes' owner; goes last
  bool ok = false;
  SoundFormat format;
  std::vector<int16_t> pcm;
  std::unique_ptr<SoundDecoder> decoder;
};

struct Kit {
  std::recursive_mutex mu;
  ALCdevice* device = nullptr;
  ALCcontext* context = nullptr;
  // True while a loopback device is open; the caller renders the audio and StartSound's wait does
  // not block.
  bool loopback = false;
  bool loopPoints = false;
  std::thread streamThread;
  std::atomic<bool> stopThread{false};
  // Sounds with streamed voices, refilled by the stream thread or the loopback render.
  std::vector<Sound*> streams;

  bool next3D = false;
  float unitsPerMetre = 1;
  Vec3f eye{0, 0, 0}, target{0, 0, 1}, up{0, 1, 0};

  std::deque<SoundLogEntry> log;
};

// Never destroyed: the audio thread may still run when the program exits
// without ShutdownKit.
Kit& K() {
  static Kit* kit = new Kit;
  return *kit;
}

// The kit clock: virtual when headless, so sounds end on presented frames.
double SoundClockMs() { return KitClockNowMs(); }

using Lock = std::lock_guard<std::recursive_mutex>;


// Logs only when headless; at most four arguments are kept and each entry is stamped with the
// frame index.
void Log(int handle, const char* op, std::initializer_list<double> args) {
  if (!KitIsHeadless()) return;
  SoundLogEntry e;
  e.handle = handle;
  e.op = op;
  for (double a : args)
    if (e.argCount < 4) e.args[e.argCount++] = a;
  e.frame = KitFrameIndex();
  auto& log = K().log;
  log.push_back(std::move(e));
  if (log.size() > kLogLimit) log.pop_front();
}

// Level 0..255 in hundredths of a decibel: 255 gives 0, 128 gives lround(5000 × log10(0.502)) =
// -1497, and the result is floored at -10000.
int LevelCentibels(int level) {
  if (level <= 0) return -10000;
  return std::max(-10000, int(std::lround(5000.0 * std::log10(level / 255.0))));
}

float LevelGain(int level) {
  if (level <= 0) return 0.0f;
  // (level/255)^2.5, so 128 gives about 0.179; level 0 is silent.
  return float(std::max(std::pow(level / 255.0, 2.5), 1e-5));  // -100 dB at the least
}

int64_t LoopFrameOf(const Sound& s) {
  // E.g. 1500 ms at 44100 Hz is frame 66150; negative or past-the-end points become 0, looping the
  // whole sound.
  int64_t f = int64_t(s.loopMs) * s.format.rate / 1000;
  return (f < 0 || f >= s.format.frames) ? 0 : f;
}

// Linear falloff for the probe: range 10 at distance 4 gives 0.6, beyond the range 0, non-3D or no
// range 1.
float DistanceGain(const Sound& s) {
  if (!s.is3D || s.range <= 0) return 1.0f;
  float d = VectorLength(SubtractVectors(s.position, K().eye));
  return std::max(0.0f, 1.0f - d / s.range);
}

// World (left-handed) to OpenAL (right-handed).
void ToAl(Vec3f v, ALfloat* out) {
  out[0] = v.x;
  out[1] = v.y;
  out[2] = -v.z;
}

Sound* Find(int handle) {
  // Completing a pending load first lets its callback make the voice before the caller reads the
  // sound.
  KitAsyncFinish(handle);
  return KitLookup<Sound>(handle, HandleType::Sound);
}

// ---- clock-driven voices ------------------------------------------------------

// Brings the clock position up to now; a once-sound that reached its end
// stops at position 0, a loop continues from its loop point.
void Advance(Sound& s) {
  double now = SoundClockMs();
  if (s.playing) {
    // A clock reset (between headless runs) never moves a sound backwards.
    double pos = s.basePos + std::max(0.0, now - s.baseMs) * s.rateHz / 1000.0;
    double len = double(s.format.frames);
    if (pos >= len) {
      double span = len - double(s.loopFrame);
      if (s.mode == SoundPlayLoop) {
        pos = span > 0 ? double(s.loopFrame) + std::fmod(pos - len, span) : 0.0;
      } else {
        s.playing = false;
        pos = 0;
      }
    }
    s.basePos = pos;
  }
  // baseMs moves even when halted, so time spent halted is not counted once the sound starts
  // again.
  s.baseMs = now;
}

// ---- OpenAL voices --------------------------------------------------------------

void ApplyGain(Sound& s) {
  if (s.source) alSourcef(s.source, AL_GAIN, LevelGain(s.level));
}
void ApplyRate(Sound& s) {
  // E.g. 22050 Hz on a 44100 Hz sound gives pitch 0.5.
  if (s.source) alSourcef(s.source, AL_PITCH, float(double(s.rateHz) / s.format.rate));
}
// Non-3D sounds sit on the listener with no rolloff. 3D sounds use reference distance 0 and max
// distance `range`; under the linear clamped model this gives 1 - d/range, the same value
// DistanceGain reports, and range 0 turns off attenuation.
void ApplySpatial(Sound& s) {
  if (!s.source) return;
  if (!s.is3D) {
    alSourcei(s.source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(s.source, AL_POSITION, 0, 0, 0);
    alSourcef(s.source, AL_ROLLOFF_FACTOR, 0);
    return;
  }
  ALfloat p[3];
  ToAl(s.position, p);
  alSourcei(s.source, AL_SOURCE_RELATIVE, AL_FALSE);
  alSourcefv(s.source, AL_POSITION, p);
  alSourcef(s.source, AL_REFERENCE_DISTANCE, 0);
  if (s.range > 0) {
    alSourcef(s.source, AL_MAX_DISTANCE, s.range);
    alSourcef(s.source, AL_ROLLOFF_FACTOR, 1);
  } else {
    alSourcef(s.source, AL_ROLLOFF_FACTOR, 0);
  }
}

// Samples are 16-bit; one channel is mono, anything else stereo.
ALenum PcmFormat(int channels) { return channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16; }

// Skipped without the loop-point extension or when unchanged. It saves the state and offset,
// detaches the buffer, sets points [loopFrame, frames] and reattaches. A paused source gets its
// offset back and is paused again, so a halted sound resumes where it stopped; a playing one is
// left stopped for StartSound to play.
void SetBufferLoop(Sound& s, int64_t loopFrame) {
  if (!K().loopPoints || loopFrame == s.bufferLoopFrame) return;
  // Loop points can only change while no source holds the buffer.
  ALint state = AL_INITIAL, offset = 0;
  alGetSourcei(s.source, AL_SOURCE_STATE, &state);
  alGetSourcei(s.source, AL_SAMPLE_OFFSET, &offset);
  alSourceStop(s.source);
  alSourcei(s.source, AL_BUFFER, 0);
  ALint points[2] = {ALint(loopFrame), ALint(s.format.frames)};
  alBufferiv(s.buffer, AL_LOOP_POINTS_SOFT, points);
  alSourcei(s.source, AL_BUFFER, ALint(s.buffer));
  s.bufferLoopFrame = loopFrame;
  if (state == AL_PAUSED) {
    alSourcei(s.source, AL_SAMPLE_OFFSET, offset);
    alSourcePlay(s.source);
    alSourcePause(s.source);
  }
}

// Decodes chunks into free buffers. At the end of the file a looping sound seeks to its loop frame
// and goes on, but a read that returns nothing right after that seek (first == loopFrame) ends the
// stream instead of spinning forever.
void StreamFill(Sound& s) {
  StreamState& st = *s.stream;
  while (!st.freeBuffers.empty() && !st.decoderDone) {
    int64_t first = st.nextFrame;
    int n = st.decoder->Read(st.scratch.data(), kStreamChunkFrames);
    if (n <= 0) {
      if (s.mode == SoundPlayLoop && s.format.frames > 0 && st.decoder->Seek(s.loopFrame) &&
          first != s.loopFrame) {
        st.nextFrame = s.loopFrame;
        continue;
      }
      st.decoderDone = true;
      break;
    }
    st.nextFrame += n;
    ALuint b = st.freeBuffers.back();
    st.freeBuffers.pop_back();
    // Byte size is frames × channels × 2 for 16-bit samples.
    alBufferData(b, PcmFormat(s.channels), st.scratch.data(), ALsizei(n * s.channels * 2),
                 s.format.rate);
    alSourceQueueBuffers(s.source, 1, &b);
    st.queued.emplace_back(first, n);
  }
}

// Stopping and then detaching the buffer unqueues everything, so all buffers go back to free.
void StreamUnqueueAll(Sound& s) {
  StreamState& st = *s.stream;
  alSourceStop(s.source);
  alSourcei(s.source, AL_BUFFER, 0);
  st.queued.clear();
  st.freeBuffers.assign(st.buffers, st.buffers + kStreamBuffers);
}

// The offset counts from the first queued buffer. E.g. queue (0, 8192), (8192, 8192) at offset
// 10000 gives 8192 + 1808 = 10000; after a loop seek the entries' first frames jump back, so the
// position follows. Past the queue it is the end of the last buffer, and 0 with nothing queued.
int64_t StreamPosition(Sound& s) {
  StreamState& st = *s.stream;
  ALint offset = 0;
  alGetSourcei(s.source, AL_SAMPLE_OFFSET, &offset);
  int64_t left = offset;
  for (auto& [first, frames] : st.queued) {
    if (left < frames) return first + left;
    left -= frames;
  }
  return st.queued.empty() ? 0 : st.queued.back().first + st.queued.back().second;
}

void StreamStartAt(Sound& s, int64_t frame) {
  StreamUnqueueAll(s);
  StreamState& st = *s.stream;
  st.decoderDone = false;
  st.decoder->Seek(frame);
  // The seek result is not checked; the next frame is clamped to 0..frames.
  st.nextFrame = std::clamp<int64_t>(frame, 0, s.format.frames);
  StreamFill(s);
  alSourcePlay(s.source);
}

// Refills a streamed voice; marks it ended when the file is played out.
void StreamUpdate(Sound& s) {
  // Processed buffers leave the queue in order, matching pop_front on `queued`. A stopped source
  // with nothing queued has ended, and haltFrame goes back to 0 so the next start plays from the
  // beginning.
  if (!s.playing) return;
  StreamState& st = *s.stream;
  ALint processed = 0;
  alGetSourcei(s.source, AL_BUFFERS_PROCESSED, &processed);
  for (; processed > 0 && !st.queued.empty(); --processed) {
    ALuint b = 0;
    alSourceUnqueueBuffers(s.source, 1, &b);
    st.queued.pop_front();
    st.freeBuffers.push_back(b);
  }
  StreamFill(s);
  ALint state = AL_STOPPED;
  alGetSourcei(s.source, AL_SOURCE_STATE, &state);
  if (state != AL_PLAYING) {
    if (st.queued.empty()) {
      s.playing = false;
      s.haltFrame = 0;
    } else {
      alSourcePlay(s.source);  // ran dry while the decoder caught up
    }
  }
}

void StreamThreadMain() {
  Kit& k = K();
  // The lock is held only during the update and the sleep is outside it, so API calls are not held
  // off for 15 ms.
  while (!k.stopThread) {
    {
      Lock lock(k.mu);
      for (Sound* s : k.streams) StreamUpdate(*s);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(15));
  }
}

bool VoicePlaying(Sound& s) {
  // For streamed voices the flag kept by StreamUpdate is used, because a source that ran dry
  // between refills has not ended.
  if (s.stream) return s.playing;
  ALint state = AL_STOPPED;
  alGetSourcei(s.source, AL_SOURCE_STATE, &state);
  return state == AL_PLAYING;
}

double VoicePosition(Sound& s) {
  // A halted stream reports haltFrame; a whole-buffer voice reports its offset only while playing
  // or paused, otherwise 0.
  if (s.stream) return double(s.playing ? StreamPosition(s) : s.haltFrame);
  ALint state = AL_STOPPED, offset = 0;
  alGetSourcei(s.source, AL_SOURCE_STATE, &state);
  if (state != AL_PLAYING && state != AL_PAUSED) return 0;
  alGetSourcei(s.source, AL_SAMPLE_OFFSET, &offset);
  return offset;
}

// Makes the voice of a freshly decoded sound (program thread).
void CreateVoice(Sound& s, Decoded& d) {
  Kit& k = K();
  // With no context or a failed decode no source is made, and the sound keeps running on the
  // clock.
  if (!k.context || !d.ok) return;
  // Clears any earlier error, so the checks below see only errors from this voice.
  alGetError();
  alGenSources(1, &s.source);
  if (alGetError() != AL_NO_ERROR) {
    s.source = 0;
    return;
  }
  if (d.decoder) {
    s.stream = std::make_unique<StreamState>();
    s.stream->decoder = std::move(d.decoder);
    alGenBuffers(kStreamBuffers, s.stream->buffers);
    s.stream->freeBuffers.assign(s.stream->buffers, s.stream->buffers + kStreamBuffers);
    s.stream->scratch.resize(size_t(kStreamChunkFrames) * size_t(s.channels));
    k.streams.push_back(&s);
  } else {
    // Whole sounds take the frame count from the decoded data.
    s.format.frames = d.format.frames;
    alGenBuffers(1, &s.buffer);
    alBufferData(s.buffer, PcmFormat(s.channels), d.pcm.data(), ALsizei(d.pcm.size() * 2),
                 s.format.rate);
    alSourcei(s.source, AL_BUFFER, ALint(s.buffer));
  }
  // One check covers every call since the generate, including the buffer upload.
  if (alGetError() != AL_NO_ERROR) {
    // Out of voices or memory: the sound carries on without a voice.
    k.streams.erase(std::remove(k.streams.begin(), k.streams.end(), &s), k.streams.end());
    alDeleteSources(1, &s.source);
    if (s.stream) alDeleteBuffers(kStreamBuffers, s.stream->buffers);
    if (s.buffer) alDeleteBuffers(1, &s.buffer);
    s.source = s.buffer = 0;
    s.stream.reset();
    return;
  }
  // Applies level, rate and position set while the decode was still pending.
  ApplyGain(s);
  ApplyRate(s);
  ApplySpatial(s);
}

void DestroySound(void* object) {
  auto* s = static_cast<Sound*>(object);
  Kit& k = K();
  // Holding the lock keeps the stream thread from updating this sound while it is taken out of
  // `streams` and freed.
  Lock lock(k.mu);
  KitAsyncCancel(s->handle);
  k.streams.erase(std::remove(k.streams.begin(), k.streams.end(), s), k.streams.end());
  if (s->source) {
    alSourceStop(s->source);
    // The buffer is detached before the source and buffers are deleted.
    alSourcei(s->source, AL_BUFFER, 0);
    alDeleteSources(1, &s->source);
  }
  if (s->buffer) alDeleteBuffers(1, &s->buffer);
  if (s->stream) alDeleteBuffers(kStreamBuffers, s->stream->buffers);
  delete s;
}

void ApplyListener() {
  Kit& k = K();
  if (!k.context) return;
  ALfloat pos[3], orient[6];
  ToAl(k.eye, pos);
  // The orientation is the facing vector followed by up, both flipped into OpenAL's axes.
  ToAl(SubtractVectors(k.target, k.eye), orient);
  ToAl(k.up, orient + 3);
  alListenerfv(AL_POSITION, pos);
  alListenerfv(AL_ORIENTATION, orient);
}

void InitContext() {
  Kit& k = K();
  // The clamped linear model makes 3D gain reach zero at each source's max distance (its range).
  alDistanceModel(AL_LINEAR_DISTANCE_CLAMPED);
  alSpeedOfSound(kSpeedOfSound * k.unitsPerMetre);
  k.loopPoints = alIsExtensionPresent("AL_SOFT_loop_points");
  ApplyListener();
}

void CloseDevice() {
  Kit& k = K();
  // Sounds are released first, while the context is still current, so their sources and buffers
  // are deleted through it.
  KitReleaseAllOfType(HandleType::Sound);
  if (k.streamThread.joinable()) {
    // The join happens without the lock, which the thread takes itself; stopThread is cleared
    // again so a later startup can start a new thread.
    k.stopThread = true;
    k.streamThread.join();
    k.stopThread = false;
  }
  Lock lock(k.mu);
  if (k.context) {
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(k.context);
  }
  if (k.device) alcCloseDevice(k.device);
  k.context = nullptr;
  k.device = nullptr;
  k.loopback = false;
}

void SoundStartup() {
  Kit& k = K();
  // Headless or already open: nothing to do. On any failure the device stays null and sounds run
  // on the clock.
  if (KitIsHeadless() || k.device) return;
  ALCdevice* device = alcOpenDevice(nullptr);
  if (!device) {  // no audio: sounds run on the clock
    WriteLogLine("No sound device: the game runs without sound.");
    return;
  }
  ALCcontext* context = alcCreateContext(device, nullptr);
  if (!context || !alcMakeContextCurrent(context)) {
    if (context) alcDestroyContext(context);
    alcCloseDevice(device);
    WriteLogLine("The sound device could not be opened: the game runs without sound.");
    return;
  }
  Lock lock(k.mu);
  k.device = device;
  k.context = context;
  InitContext();
  k.streamThread = std::thread(StreamThreadMain);
}

// Registers the startup and shutdown hooks during static initialisation.
const bool g_hooksRegistered = [] {
  KitOnStartup(SoundStartup);
  KitOnShutdown(CloseDevice);
  return true;
}();

}  // namespace

// ---- operations -------------------------------------------------------------------

int LoadSoundFromMemory(const void* data, int size, int shareCount) {
  (void)shareCount;  // every handle is one voice
  Kit& k = K();
  Lock lock(k.mu);
  SoundFormat format;
  // An unreadable format is logged and returns -1 without making a handle.
  if (!SoundReadFormat(data, size, &format)) {
    Log(-1, "LoadSoundFromMemory", {double(size), -1});
    return -1;
  }
  auto* s = new Sound;
  // Keeps the encoded bytes alive while the background decode reads them (null: the caller keeps
  // them).
  s->owner = KitBytesOwner();
  s->data = data;
  s->size = size;
  s->is3D = k.next3D;
  s->format = format;
  s->channels = s->is3D ? 1 : std::min(format.channels, 2);
  s->rateHz = format.rate;
  // E.g. at 44100 Hz anything over 441000 frames is streamed.
  s->streamed = double(format.frames) > kStreamAboveSeconds * format.rate;
  s->baseMs = SoundClockMs();
  int handle = KitNewHandle(HandleType::Sound, s, DestroySound);
  s->handle = handle;
  Log(handle, "LoadSoundFromMemory", {double(size), double(s->is3D)});
  if (!k.context) {
    // Nothing to decode: the clock plays it. The load still counts as one,
    // so it is pending exactly as long as a decoded one would be.
    KitAsyncQueue(handle, [] {}, nullptr);
    return handle;
  }

  auto decoded = std::make_shared<Decoded>();
  decoded->owner = s->owner;
  // The work lambda uses only copies of data, size and flags plus the shared Decoded, never the
  // Sound, which may be deleted while it runs.
  bool mono = s->is3D, streamed = s->streamed;
  KitAsyncQueue(
      handle,
      [decoded, data, size, mono, streamed] {
        if (streamed) {
          decoded->decoder = SoundOpenDecoder(data, size, mono);
          decoded->ok = decoded->decoder != nullptr;
        } else {
          decoded->ok = SoundDecodeWhole(data, size, mono, &decoded->pcm, &decoded->format);
        }
      },
      [decoded, handle] {
        Lock lock(K().mu);
        // The handle is looked up again under the lock, because the sound may have been deleted
        // before the decode finished.
        if (Sound* s = KitLookup<Sound>(handle, HandleType::Sound)) CreateVoice(*s, *decoded);
      });
  return handle;
}

int StartSound(int sound, int mode, int restart) {
  Kit& k = K();
  std::unique_lock<std::recursive_mutex> lock(k.mu);
  Sound* s = Find(sound);
  if (!s || (mode != SoundPlayWait && mode != SoundPlayOnce && mode != SoundPlayLoop)) return -1;
  Log(sound, "StartSound", {double(mode), double(restart)});
  if (!s->source) {
    Advance(*s);
    // On the clock a restart or a stopped sound takes a fresh loop frame; Wait mode finishes at
    // once with position 0.
    if (restart || !s->playing) s->loopFrame = LoopFrameOf(*s);
    if (restart) s->basePos = 0;
    s->mode = mode;
    s->playing = true;
    if (mode == SoundPlayWait) {  // nothing to wait for: it has played
      s->playing = false;
      s->basePos = 0;
    }
    return 0;
  }

  bool wasPlaying = VoicePlaying(*s);
  s->mode = mode;
  if (s->stream) {
    // Streams resume from haltFrame unless restarting; a stream already playing only changes mode.
    if (restart || !wasPlaying) {
      s->loopFrame = LoopFrameOf(*s);
      s->playing = true;
      StreamStartAt(*s, restart ? 0 : s->haltFrame);
    }
  } else {
    alSourcei(s->source, AL_LOOPING, mode == SoundPlayLoop ? AL_TRUE : AL_FALSE);
    if (restart || !wasPlaying) {
      s->loopFrame = LoopFrameOf(*s);
      SetBufferLoop(*s, s->loopFrame);
      ALint state = AL_INITIAL;
      alGetSourcei(s->source, AL_SOURCE_STATE, &state);
      // A paused source is rewound on restart; otherwise play would resume from the pause point.
      if (restart && state == AL_PAUSED) alSourceRewind(s->source);
      alSourcePlay(s->source);  // restarts a playing source from the beginning
      s->playing = true;
    }
  }
  // Waits by polling IsSoundActive every 2 ms with the lock released, so the stream thread can
  // keep refilling; on loopback nothing renders while the caller waits, so it returns at once.
  if (mode == SoundPlayWait && !k.loopback) {
    lock.unlock();
    while (IsSoundActive(sound) == 1) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return 0;
}

int HaltSoundPlayback(int sound) {
  Lock lock(K().mu);
  Sound* s = Find(sound);
  if (!s) return -1;
  Log(sound, "HaltSoundPlayback", {});
  if (!s->source) {
    // On the clock, Advance freezes the position at the moment of the halt.
    Advance(*s);
  } else if (s->stream) {
    if (s->playing) {
      // Saves the position to resume from, then frees the whole queue.
      s->haltFrame = StreamPosition(*s);
      StreamUnqueueAll(*s);
    }
  } else {
    ALint state = AL_STOPPED;
    alGetSourcei(s->source, AL_SOURCE_STATE, &state);
    // Pausing keeps the offset for a later non-restart StartSound.
    if (state == AL_PLAYING) alSourcePause(s->source);
  }
  s->playing = false;
  return 0;
}

int IsSoundActive(int sound) {
  Lock lock(K().mu);
  Sound* s = Find(sound);
  if (!s) return -1;
  if (!s->source) {
    Advance(*s);
    return s->playing ? 1 : 0;
  }
  // The cached flag is refreshed from the voice on each query.
  s->playing = VoicePlaying(*s);
  return s->playing ? 1 : 0;
}

int GetSoundLengthMs(int sound) {
  Lock lock(K().mu);
  Sound* s = Find(sound);
  if (!s) return -1;
  if (s->format.rate <= 0) return 0;
  // E.g. 88200 frames at 44100 Hz gives 2000; a zero rate gives 0.
  return static_cast<int>(s->format.frames * 1000 / s->format.rate);
}

int SetSoundLevel(int sound, int level) {
  Lock lock(K().mu);
  Sound* s = Find(sound);
  if (!s) return -1;
  Log(sound, "SetSoundLevel", {double(level)});
  s->level = std::clamp(level, 0, 255);
  ApplyGain(*s);
  return 0;
}

int SetSoundPlaybackRate(int sound, int hz) {
  Lock lock(K().mu);
  Sound* s = Find(sound);
  if (!s) return -1;
  Log(sound, "SetSoundPlaybackRate", {double(hz)});
  if (!s->source) Advance(*s);  // the time so far ran at the old rate
  // The rate is clamped to 100..200000 Hz.
  s->rateHz = std::clamp(hz, 100, 200000);
  ApplyRate(*s);
  return 0;
}

int SetSoundLoopPointMs(int sound, int ms) {
  Lock lock(K().mu);
  Sound* s = Find(sound);
  if (!s) return -1;
  Log(sound, "SetSoundLoopPointMs", {double(ms)});
  // Only stored; it is turned into a frame at the next start.
  s->loopMs = ms;
  return 0;
}

int MarkNextSoundsAs3D(int flag) {
  Lock lock(K().mu);
  Log(-1, "MarkNextSoundsAs3D", {double(flag)});
  // Applies only to sounds loaded afterwards.
  K().next3D = flag != 0;
  return 0;
}

int SetSound3DPosition(int sound, Vec3f position) {
  Lock lock(K().mu);
  Sound* s = Find(sound);
  // Fails on non-3D sounds.
  if (!s || !s->is3D) return -1;
  Log(sound, "SetSound3DPosition", {position.x, position.y, position.z});
  s->position = position;
  ApplySpatial(*s);
  return 0;
}

int SetSound3DRange(int sound, float range) {
  Lock lock(K().mu);
  Sound* s = Find(sound);
  if (!s || !s->is3D) return -1;
  Log(sound, "SetSound3DRange", {range});
  s->range = range > 0 ? range : 0;
  ApplySpatial(*s);
  return 0;
}

int SetSoundListener(Vec3f eye, Vec3f target, Vec3f up) {
  Kit& k = K();
  Lock lock(k.mu);
  Log(-1, "SetSoundListener", {eye.x, eye.y, eye.z});
  Vec3f facing = SubtractVectors(target, eye);
  // A zero facing keeps the old direction, moved with the eye; a zero up vector becomes +y.
  if (facing.x != 0 || facing.y != 0 || facing.z != 0) {
    k.target = target;
    k.up = (up.x == 0 && up.y == 0 && up.z == 0) ? Vec3f{0, 1, 0} : up;
  } else {
    // Same facing as before, from the new place.
    k.target = AddVectors(eye, SubtractVectors(k.target, k.eye));
  }
  k.eye = eye;
  ApplyListener();
  return 0;
}

int SetSound3DUnitsPerMetre(float unitsPerMetre) {
  Kit& k = K();
  Lock lock(k.mu);
  Log(-1, "SetSound3DUnitsPerMetre", {unitsPerMetre});
  // Non-positive values are ignored, but the current scale is still applied to the context.
  if (unitsPerMetre > 0) k.unitsPerMetre = unitsPerMetre;
  if (k.context) alSpeedOfSound(kSpeedOfSound * k.unitsPerMetre);
  return 0;
}

int DeleteAllSounds() {
  Log(-1, "DeleteAllSounds", {});
  KitReleaseAllOfType(HandleType::Sound);
  return 0;
}

// ---- probe --------------------------------------------------------------------------

bool KitSoundState(int sound, SoundState* out) {
  // A snapshot for tests; position comes from the clock without a voice, otherwise from the voice.
  Lock lock(K().mu);
  Sound* s = Find(sound);
  if (!s) return false;
  SoundState st;
  st.source = s->data;
  st.sourceSize = s->size;
  st.is3D = s->is3D;
  st.streamed = s->streamed;
  st.onDevice = s->source != 0;
  st.channels = s->channels;
  st.nativeRate = s->format.rate;
  st.lengthFrames = s->format.frames;
  st.level = s->level;
  st.levelCentibels = LevelCentibels(s->level);
  st.gain = LevelGain(s->level);
  st.rateHz = s->rateHz;
  st.loopMs = s->loopMs;
  st.loopFrame = s->loopFrame;
  st.mode = s->mode;
  if (!s->source) {
    Advance(*s);
    st.playing = s->playing;
    st.positionFrames = s->basePos;
  } else {
    st.playing = VoicePlaying(*s);
    st.positionFrames = VoicePosition(*s);
  }
  st.position = s->position;
  st.range = s->range;
  st.distanceGain = DistanceGain(*s);
  *out = st;
  return true;
}

const std::deque<SoundLogEntry>& KitSoundLog() { return K().log; }
void KitSoundLogClear() { K().log.clear(); }

void KitSoundListener(Vec3f* eye, Vec3f* target, Vec3f* up) {
  Lock lock(K().mu);
  *eye = K().eye;
  *target = K().target;
  *up = K().up;
}

bool KitSoundOpenLoopbackDevice(int rate) {
  Kit& k = K();
  // Closes any open device first.
  if (k.device) CloseDevice();
  if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) return false;
  auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
      alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
  if (!open) return false;
  ALCdevice* device = open(nullptr);
  if (!device) return false;
  // Stereo float output at `rate`. No stream thread is started: the caller drives rendering and
  // refills through KitSoundRenderLoopback.
  ALCint attrs[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT,
                    ALC_FLOAT_SOFT, ALC_FREQUENCY, rate, 0};
  ALCcontext* context = alcCreateContext(device, attrs);
  if (!context || !alcMakeContextCurrent(context)) {
    if (context) alcDestroyContext(context);
    alcCloseDevice(device);
    return false;
  }
  Lock lock(k.mu);
  k.device = device;
  k.context = context;
  k.loopback = true;
  InitContext();
  return true;
}

void KitSoundRenderLoopback(float* out, int frames) {
  Kit& k = K();
  Lock lock(k.mu);
  if (!k.loopback) return;
  // Looked up once and kept in a function-local static.
  static auto render =
      reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
  // Streams are refilled before each render, since no thread does it on loopback; `out` receives
  // `frames` interleaved stereo floats.
  for (Sound* s : k.streams) StreamUpdate(*s);
  render(k.device, out, frames);
}

void KitSoundCloseDevice() { CloseDevice(); }


void KitSoundResetHeadless() {
  // Resets the listener and the 3D flags and clears the log; loaded sounds are left as they are.
  Kit& k = K();
  Lock lock(k.mu);
  k.next3D = false;
  k.unitsPerMetre = 1;
  k.eye = Vec3f{0, 0, 0};
  k.target = Vec3f{0, 0, 1};
  k.up = Vec3f{0, 1, 0};
  k.log.clear();
}
