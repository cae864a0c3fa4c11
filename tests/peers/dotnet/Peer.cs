// The .NET side of the high-score file and of number formatting, run with mono by the peer tests.
//
//   peer.exe write FILE    lines NAME<TAB>SCORE<TAB>TIME on stdin, added one by one to a new
//                          List<HighScore> that the binary formatter writes to FILE; a line
//                          "null" adds a null entry, "capacity N" (first) makes the list with
//                          room for N; equal names are one shared string, as literals are
//   peer.exe read FILE     the list in FILE: a line "count C capacity K", then NAME<TAB>SCORE<TAB>TIME
//   peer.exe numbers       lines of float bit patterns (hex) on stdin; prints each formatted as
//                          the frame-time label and as a game clock
//
// Names are written as the game's scores command prints them: \\ \t \n \r escaped; \N is a null
// name. Times are printed with "R" (the shortest text that reads back as the same float).
using System;
using System.Collections.Generic;
using System.Globalization;
using System.IO;
using System.Runtime.Serialization.Formatters.Binary;
using System.Text;
using System.Threading;

static class Peer {
  static string Escape(string s) {
    if (s == null) return "\\N";
    var b = new StringBuilder();
    foreach (char c in s) {
      switch (c) {
        case '\\': b.Append("\\\\"); break;
        case '\t': b.Append("\\t"); break;
        case '\n': b.Append("\\n"); break;
        case '\r': b.Append("\\r"); break;
        default: b.Append(c); break;
      }
    }
    return b.ToString();
  }

  static string Unescape(string s) {
    if (s == "\\N") return null;
    var b = new StringBuilder();
    for (int i = 0; i < s.Length; ++i) {
      if (s[i] != '\\' || i + 1 == s.Length) { b.Append(s[i]); continue; }
      char n = s[++i];
      b.Append(n == 't' ? '\t' : n == 'n' ? '\n' : n == 'r' ? '\r' : n);
    }
    return b.ToString();
  }

  static int Main(string[] args) {
    Thread.CurrentThread.CurrentCulture = CultureInfo.InvariantCulture;
    var stdout = new StreamWriter(Console.OpenStandardOutput(), new UTF8Encoding(false));
    stdout.NewLine = "\n";
    var stdin = new StreamReader(Console.OpenStandardInput(), new UTF8Encoding(false));
    if (args.Length == 2 && args[0] == "write") {
      var list = new List<HighScore>();
      string line;
      while ((line = stdin.ReadLine()) != null) {
        if (line.Length == 0) continue;
        if (line == "null") { list.Add(null); continue; }
        if (line.StartsWith("capacity ")) { list = new List<HighScore>(int.Parse(line.Substring(9))); continue; }
        var f = line.Split('\t');
        string name = Unescape(f[0]);
        list.Add(new HighScore(name == null ? null : string.Intern(name), int.Parse(f[1]), float.Parse(f[2])));
      }
      using (var file = File.Create(args[1])) new BinaryFormatter().Serialize(file, list);
      return 0;
    }
    if (args.Length == 2 && args[0] == "read") {
      List<HighScore> list;
      using (var file = File.OpenRead(args[1])) list = (List<HighScore>)new BinaryFormatter().Deserialize(file);
      stdout.WriteLine("count " + list.Count + " capacity " + list.Capacity);
      foreach (var h in list)
        stdout.WriteLine(h == null ? "null" : Escape(h.playerName) + "\t" + h.score + "\t" + h.time.ToString("R"));
      stdout.Flush();
      return 0;
    }
    if (args.Length == 1 && args[0] == "numbers") {
      string line;
      while ((line = stdin.ReadLine()) != null) {
        if (line.Length == 0) continue;
        float x = BitConverter.ToSingle(BitConverter.GetBytes(uint.Parse(line, NumberStyles.HexNumber)), 0);
        string clock;
        try {
          clock = TimeSpan.FromSeconds(x).ToString(@"hh\:mm\:ss\:ff");
        } catch (Exception) {
          clock = "error";
        }
        stdout.WriteLine(line + "\t" + string.Format("{0:0.0} ms ({1:0.} fps)", x, x) + "\t" + clock);
      }
      stdout.Flush();
      return 0;
    }
    Console.Error.WriteLine("usage: peer.exe write FILE | read FILE | numbers");
    return 2;
  }
}
