// The high-score record as a .NET program of the game's family declares it, compiled into the
// library the game's files name (EngineLab.Game), so that the binary formatter finds it.
using System;
using System.Reflection;

[assembly: AssemblyVersion("1.0.0.0")]

[Serializable]
public class HighScore {
  public string playerName { get; set; }
  public int score { get; set; }
  public float time { get; set; }

  public HighScore(string playerName, int score, float time) {
    this.playerName = playerName;
    this.score = score;
    this.time = time;
  }
}
