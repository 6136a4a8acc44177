# Fuzzing of quorlin1-xscreensaver's reading of ~/.xscreensaver: random files (the seeds changed
# byte by byte and spliced together, and the property test's generated files) given to the
# tool's editor (x11/xscreensaver_list.pl) and to the tests' own reader of the file as XScreenSaver
# reads it (tests/x11/xscreensaver_files.pl), each loaded here, each checked against the other
# both ways: what the tool reads in a file it takes is what the reader reads, and what the tool
# writes (add, remove, and remove after add) the reader reads as meant. A refusal with its exit
# code is an answer; anything else (a Perl error, a warning, a reading that differs) is a
# finding, whose input is saved.
#   perl fuzz.pl <seconds> <corpus folder> <findings folder> <editor> <reader>
# Prints "xscreensaver_list: executions N, findings M"; exit status 1 when M > 0.
use strict;
use warnings;
use Digest::MD5 qw(md5_hex);
use File::Spec;
use Time::HiRes qw(time);

my ($seconds, $corpus, $findings, $editor, $reader) = @ARGV;
die "usage: perl fuzz.pl <seconds> <corpus> <findings> <editor> <reader>\n" unless $reader;
{
  package Tool;
  do File::Spec->rel2abs($editor) or die "$editor: " . ($@ || $!) . "\n";
}
{
  package Reader;
  do File::Spec->rel2abs($reader) or die "$reader: " . ($@ || $!) . "\n";
}
my $system_defaults = '/etc/X11/app-defaults/XScreenSaver';
-r $system_defaults or die "$system_defaults is missing: is xscreensaver installed?\n";

sub slurp {
  my ($path) = @_;
  open(my $in, '<', $path) or die "$path: $!\n";
  binmode $in;
  local $/;
  my $text = <$in>;
  return $text;
}

# The checks -------------------------------------------------------------------------------

# Whether the reader's hack (on, visual, label, command) is this hack's: its program is quorlin1.
sub mine {
  my ($program) = $_[0][3] =~ /^(\S*)/;
  return ($program // '') =~ m{(^|/)quorlin1$};
}
# Hacks are compared as the lists show them (Reader::listed: labels without outer blanks).
sub shown_list {
  return join "\n", map { Reader::show(Reader::listed($_)) } @{$_[0]};
}

# The tool's edit of a text: (code, text), the code WRITTEN or a refusal's, and then the
# refusal's message.
sub tool_edit {
  my ($action, $word, $text) = @_;
  my ($edited) = eval {
    Tool::edit({ action => $action, command_word => $word, system_defaults => $system_defaults },
               $text);
  };
  my $error = $@;
  return (Tool::WRITTEN(), $edited) unless $error;
  die $error unless ref $error;
  return ($error->{code}, undef, $error->{message} // '');
}

# The tool's entries, as the reader shows them, or undef where the tool refuses the file or
# finds no programs: of its own.
sub tool_reading {
  my ($text) = @_;
  my $programs = eval {
    my $parsed = Tool::check_settings($text);
    Tool::programs_of($parsed);
  };
  if (my $error = $@) {
    die $error unless ref $error;
    return ('refused', undef);
  }
  return ('none', undef) unless $programs;
  my @hacks;
  for my $entry (@{Tool::entries_of($programs)}) {
    my $hack = Reader::daemon_hacks($entry->{text});
    return ('split', "the tool's entry \"$entry->{text}\" is not one entry to the reader")
      unless @$hack == 1;
    return ('mine', "the tool and the reader differ on whether \"$entry->{text}\" is the hack's")
      if ($entry->{mine} ? 1 : 0) != (mine($hack->[0]) ? 1 : 0);
    return ('off', "the tool and the reader differ on whether \"$entry->{text}\" is switched off")
      if ($entry->{off} ? '-' : '+') ne $hack->[0][0];
    push @hacks, $hack->[0];
  }
  return ('read', \@hacks);
}

# The refusals of remove that are about what the user wrote, not what an add did, where remove
# gives them before the add too: a choice to move written in a way the tool does not rewrite
# (selected: \7, say), an entry that would come first beginning with a carriage return.
my $users_to_mend = join '|', '(?:selected|mode): is written over several lines or with',
  'the entry after quorlin1 begins with a carriage return';
$users_to_mend = qr/^line \d+: (?:$users_to_mend)/i;

# What is wrong with the tool on a text, or undef.
sub fault_of {
  my ($text, $word) = @_;
  my $settings = Reader::daemon_settings($text);
  my $before = Reader::hacks_of_text($text);
  my ($how, $read) = tool_reading($text);
  return $read if $how ne 'read' && $how ne 'none' && $how ne 'refused';
  if ($how eq 'read') {
    return "the reader finds no programs: where the tool reads one" unless defined $settings->{programs};
    return "the tool reads the entries\n" . shown_list($read) . "\nthe reader\n" . shown_list($before)
      if shown_list($read) ne shown_list($before);
  } elsif ($how eq 'none' && defined $settings->{programs}) {
    return "the tool finds no programs: where the reader reads one";
  }
  my @others = grep { !mine($_) } @$before;
  my $switched = !grep { mine($_) && $_->[0] eq '+' } @$before;
  my $entry = [ '+', 'GL', '', "$word --root" ];

  my ($code, $added) = tool_edit('add', $word, $text);
  if ($code == Tool::WRITTEN()) {
    return 'add writes a file the tool then refuses' if (tool_reading($added))[0] eq 'refused';
    my $after = Reader::hacks_of_text($added);
    my @meant;
    if (grep { mine($_) } @$before) {
      my $on = 0;
      @meant = map { my @h = @$_; if (!$on && mine($_) && $h[0] eq '-') { $h[0] = '+'; $on = 1 } \@h }
        @$before;
    } else {
      @meant = (@$before, $entry);
    }
    return "add gives the entries\n" . shown_list($after) . "\nnot\n" . shown_list(\@meant)
      if shown_list($after) ne shown_list(\@meant);
    return 'add changes another setting'
      if Reader::without($settings, 'programs', 'selected')
        ne Reader::without(Reader::daemon_settings($added), 'programs', 'selected');
    return 'add changes the chosen entry' if Reader::chosen($text) ne Reader::chosen($added);
    my ($again, $removed, $why) = tool_edit('remove', $word, $added);
    if ($again == Tool::WRITTEN()) {
      return 'remove after add leaves another entry than the ones before but the hack'
        if shown_list(Reader::hacks_of_text($removed)) ne shown_list(\@others);
      # As the README says: where a selected: that both move is written plainly.
      my $plain = ($settings->{selected} // '0')
        =~ /^(?:[-+]?(?:0|[1-9][0-9]*)(?:\.0)?|0[xX](?:0|[1-9a-f][0-9a-f]*|[1-9A-F][0-9A-F]*))$/;
      return 'add then remove does not give the file back byte for byte'
        if $how eq 'read' && !grep({ mine($_) } @$before) && $plain && $removed ne $text;
    } elsif ($why !~ $users_to_mend || $why ne ((tool_edit('remove', $word, $text))[2] // '')) {
      return "remove after add refuses (code $again)";
    }
  } elsif ($code == Tool::NOTHING_TO_DO()) {
    return 'add finds the hack there, which the reader does not' if $switched;
  } elsif ($code != Tool::NOT_SETTINGS() && $code != Tool::UNUSUAL()) {
    return "add ends with code $code";
  }

  ($code, my $removed) = tool_edit('remove', $word, $text);
  if ($code == Tool::WRITTEN()) {
    return 'remove leaves another entry than the ones before but the hack'
      if shown_list(Reader::hacks_of_text($removed)) ne shown_list(\@others);
    return 'remove changes another setting'
      if Reader::without($settings, 'programs', 'selected', 'mode')
        ne Reader::without(Reader::daemon_settings($removed), 'programs', 'selected', 'mode');
  } elsif ($code == Tool::NOTHING_TO_DO()) {
    return 'remove finds no hack where the reader does' if grep { mine($_) } @$before;
  } elsif ($code != Tool::NOT_SETTINGS() && $code != Tool::UNUSUAL()) {
    return "remove ends with code $code";
  }
  return undef;
}

# The inputs --------------------------------------------------------------------------------

my @seeds = map { slurp($_) } sort glob("$corpus/*");
die "$corpus holds no seeds\n" unless @seeds;
my @tokens = ("\n", "\\\n", '\\n', "\\", ' ', "\t", ':', '#', '!', ';', '-', 'programs:',
              'Programs:', 'selected:', 'mode:', ' one', ' random', 'quorlin1', 'quorlin1 -root',
              '/usr/bin/quorlin1', 'GL:', '"', '0x1', '-1', '2', '.0', "\r", "\0",
              "\xEF\xBB\xBF", '*programs:', '\\t', '\\r', "\\\\");

sub pick { return $_[int rand @_] }

sub mutate {
  my ($text) = @_;
  for (1 .. 1 + int rand 6) {
    my $at = int rand(length($text) + 1);
    my $op = int rand 7;
    if ($op <= 2) {
      substr($text, $at, 0) = pick(@tokens);
    } elsif ($op == 3) {
      substr($text, $at, 1 + int rand 8) = '' if $at < length $text;
    } elsif ($op == 4) {
      substr($text, $at, 1) = chr(int rand 256) if $at < length $text;
    } elsif ($op == 5) {
      my $other = pick(@seeds);
      my $from = int rand(length($other) + 1);
      substr($text, $at, 0) = substr($other, $from, int rand 80);
    } else {
      my $from = int rand(length($text) + 1);
      substr($text, $at, 0) = substr($text, $from, int rand 40);
    }
  }
  return length $text > 8192 ? substr($text, 0, 8192) : $text;
}

sub input {
  return Reader::generate(pick(('plain') x 4, 'none', 'switched')) if rand() < 0.2;
  my $seed = pick(@seeds);
  return rand() < 0.05 ? $seed : mutate($seed);
}

# The run ------------------------------------------------------------------------------------

my ($executions, $found) = (0, 0);
my %seen;
my $deadline = time() + $seconds;
srand($ENV{QUORLIN_FUZZ_SEED} // time() ^ $$);
# The seeds first, each as it is; then random inputs until the time is up.
my @queue = @seeds;
while (@queue || time() < $deadline) {
  my $text = @queue ? shift @queue : input();
  my $word = rand() < 0.7 ? 'quorlin1' : '/opt/quorlin1/libexec/xscreensaver/quorlin1';
  $executions++;
  my $fault = eval {
    local $SIG{__WARN__} = sub { die "a warning: $_[0]" };
    fault_of($text, $word);
  };
  $fault = "a Perl error: $@" if $@;
  next unless defined $fault;
  my $name = md5_hex($text);
  next if $seen{$name}++;
  $found++;
  system('mkdir', '-p', $findings) == 0 or die "cannot make $findings\n";
  open(my $out, '>', "$findings/$name") or die "$findings/$name: $!\n";
  binmode $out;
  print $out $text;
  close $out;
  open(my $why, '>', "$findings/$name.txt") or die "$findings/$name.txt: $!\n";
  print $why "command word: $word\n$fault\n";
  close $why;
  print STDERR "finding $findings/$name: " . (split /\n/, $fault)[0] . "\n";
  last if $found >= 10;
}
print "xscreensaver_list: executions $executions, findings $found\n";
exit($found ? 1 : 0);
